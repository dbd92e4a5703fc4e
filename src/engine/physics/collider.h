#pragma once

#include <cstdint>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace motorcade {

class PhysicsWorld;
namespace physics_detail {
struct ColliderEntry;
}  // namespace physics_detail
class Rigidbody;

// A collider's shape in world units, once its object's scale is applied.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 halfExtents;  // box
  float radius = 0;  // sphere and capsule
  float height = 0;  // capsule, end to end
  int axis = 1;      // capsule: 0 x, 1 y, 2 z

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// A volume of the physics world that follows its object's transform, however that moves (set by
// code, carried by a parent or driven by a rigid body). Solid colliders push rigid bodies;
// triggers push nothing and report trigger contacts to the components of both objects.
// Enabled and disabled through Component::SetEnabled. Cache-line aligned: the physics step
// reads every moving collider, and its fields then take two lines rather than two or three.
class alignas(kCacheLine) Collider : public Component {
 public:
  Vec3 center;             // shape centre in the object's local space (units, before scale)
  bool isTrigger = false;  // reports overlaps instead of pushing

  // The rigid body on this object or on its nearest ancestor that has one, or nullptr.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  // The shape in world units for the object's current scale.
  [[nodiscard]] virtual ColliderShape WorldShape(Vec3 lossyScale) const = 0;
  // The shape's own fields as they stand, before any scale: the physics world compares them to
  // notice edits.
  [[nodiscard]] virtual ColliderShape LocalShape() const = 0;
  // The shortest move along world x and z that takes this collider, placed at its object's
  // transform as it stands now, out of every solid collider without a rigid body (a wall, a
  // kerb, a building) on a layer its object meets, as those stood at the last physics step.
  // Zero when it touches none; a solid wholly under or over the collider's middle that it would
  // clear sooner by rising or sinking (the ground under it, even with the collider tipped into
  // it) holds it only up or down, so not here. `moved` is the move its object made since it last
  // stood clear (the frame's move): the way out of a solid it entered is then back through the
  // face it came in by, however far the move went in. A body the solver does not push (a car
  // moved by its transform) stays out of the solid world by adding this to its position after
  // each move.
  [[nodiscard]] Vec3 SolidPushOut(Vec3 moved = {}) const;
  // Order of creation within the scene's physics world; contacts are delivered in this order.
  [[nodiscard]] uint64_t creationId() const { return creationId_; }
  [[nodiscard]] bool leavesObjectStill() const override { return true; }

 protected:
  void OnCreate() override;
  void OnActivated() override;
  void OnDeactivated() override;
  void OnDestroyQueued() override;
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  physics_detail::ColliderEntry* entry_ = nullptr;  // the world's record of this collider
  uint32_t crowdIndex_ = UINT32_MAX;                 // its place in the world's crowd, if any
  uint64_t creationId_ = 0;
};

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::One();  // edge lengths along the local axes (units, before scale)

  [[nodiscard]] ColliderShape WorldShape(Vec3 lossyScale) const override;
  [[nodiscard]] ColliderShape LocalShape() const override {
    return {ColliderShape::Kind::Box, size, 0, 0, 1};
  }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // units, scaled by the largest axis of the object's scale

  [[nodiscard]] ColliderShape WorldShape(Vec3 lossyScale) const override;
  [[nodiscard]] ColliderShape LocalShape() const override {
    return {ColliderShape::Kind::Sphere, {}, radius, 0, 1};
  }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  // units, scaled by the larger of the two cross axes
  float height = 2.0f;  // end to end along `axis` (units, before scale)
  int axis = 1;         // 0 x, 1 y, 2 z, in the object's local space

  [[nodiscard]] ColliderShape WorldShape(Vec3 lossyScale) const override;
  [[nodiscard]] ColliderShape LocalShape() const override {
    return {ColliderShape::Kind::Capsule, {}, radius, height, axis};
  }
};

}  // namespace motorcade
