#pragma once

#include <vector>

#include "engine/content/blueprint.h"

namespace motorcade {

// A collider of a blueprint as it stands when the scene is built: its world bounds from the
// authored transforms of its object and every ancestor.
struct ColliderBounds {
  int node = -1;
  Vec3 min;
  Vec3 max;
  bool isTrigger = false;
  bool hasBody = false;       // a Rigidbody on its object or an ancestor carries it
  bool active = true;         // its object and every ancestor are active at the start
  bool negativeSize = false;  // authored with a size, radius or height below 0
};

// The enabled box, sphere and capsule colliders on `node`: boxes exactly for objects turned about
// y only (bounds of the turned box otherwise), spheres and capsules as a cube around them.
std::vector<ColliderBounds> CollidersOf(const Blueprint& blueprint, int node);

// Where `node` stands in the world as authored.
[[nodiscard]] Vec3 WorldPosition(const Blueprint& blueprint, int node);

// Whether two bounds share more than a face.
[[nodiscard]] bool BoundsOverlap(const ColliderBounds& a, const ColliderBounds& b);

}  // namespace motorcade
