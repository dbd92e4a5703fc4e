#pragma once

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/physics/collider.h"

namespace motorcade::physics_detail {

// An axis-aligned box in world space.
struct Aabb {
  Vec3 min;
  Vec3 max;
};

[[nodiscard]] constexpr bool Overlaps(const Aabb& a, const Aabb& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// A collider's shape placed in the world, in the form the overlap tests read. Spheres and
// capsules are both a core segment (a point for a sphere) grown by a radius.
struct PosedShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  Vec3 centre;
  Vec3 axes[3];  // box only: its local x, y and z axes in world space
  Vec3 half;     // box: half extents along `axes`
  Vec3 p0;       // sphere and capsule: ends of the core segment
  Vec3 p1;
  float radius = 0;  // sphere and capsule

  // Degenerate sizes are raised to the same small minimum the solver's shapes use.
  [[nodiscard]] static PosedShape Place(const ColliderShape& shape, Vec3 centre, Quat rotation);
  [[nodiscard]] Aabb Bounds() const;
};

// Whether the two solid shapes share a point (touching counts). Exact for every pair of kinds.
[[nodiscard]] bool ShapesOverlap(const PosedShape& a, const PosedShape& b);

// The shortest move along world x and z that takes `mover` out of `solid`, or zero when they do
// not overlap (touching counts as apart), or when the solid lies wholly under or over the
// mover's middle and rising or sinking would clear it sooner than any sideways move (a floor
// under the mover). `moved` is how far the mover came since it last stood clear: along an axis
// on which it was clear then, it goes back out through the face it came in by. Exact for boxes
// that stand upright (turned about y only); a sphere or capsule counts as its bounding box.
[[nodiscard]] Vec3 HorizontalPushOut(const PosedShape& mover, const PosedShape& solid,
                                     Vec3 moved = {});

}  // namespace motorcade::physics_detail
