/*
 * Ties colliders to their scene's physics world and sizes their shapes. The world fetched at
 * creation registers each collider, is told when it goes live or not, and is let go at
 * destruction. The shape methods depend only on the collider's fields and the scale given, so the
 * sync can compare results to detect changes.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

Vec3 Abs(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float AxisOf(Vec3 v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    if (auto* body = t->gameObject().GetComponent<Rigidbody>()) return body;
  }
  return nullptr;
}

Vec3 Collider::SolidPushOut(Vec3 moved) const {
  return world_ != nullptr ? world_->SolidPushOut(*this, moved) : Vec3{};
}

void Collider::OnCreate() {
  world_ = &scene().System<PhysicsWorld>();
  world_->Register(*this);
}

void Collider::OnActivated() {
  // Once destruction is queued, reactivating the object must not make the collider live again.
  if (world_ && !destroyPending()) world_->SetLive(*this, true);
}

void Collider::OnDeactivated() {
  if (world_) world_->SetLive(*this, false);
}

// On its way out it leaves the world before the next step, though it stays until the frame ends.
void Collider::OnDestroyQueued() {
  if (world_) world_->SetLive(*this, false);
}

void Collider::OnDestroyed() {
  if (world_) world_->Unregister(*this);
  // From here SolidPushOut returns zero and the other callbacks do nothing.
  world_ = nullptr;
}

ColliderShape BoxCollider::WorldShape(Vec3 lossyScale) const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Box;
  // Mirrored scales still give positive extents: size 2 at scale -3 gives 3.
  shape.halfExtents = Abs(Scale(size, lossyScale)) * 0.5f;
  return shape;
}

ColliderShape SphereCollider::WorldShape(Vec3 lossyScale) const {
  const Vec3 s = Abs(lossyScale);
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Sphere;
  shape.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
  return shape;
}

ColliderShape CapsuleCollider::WorldShape(Vec3 lossyScale) const {
  const Vec3 s = Abs(lossyScale);
  const int a = std::clamp(axis, 0, 2);
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.axis = a;
  // For axis 1 the cross axes are z and x: radius 0.5 at scale (2, 3, 1) gives 1.
  shape.radius = std::fabs(radius) * std::max(AxisOf(s, (a + 1) % 3), AxisOf(s, (a + 2) % 3));
  shape.height = std::fabs(height) * AxisOf(s, a);
  return shape;
}

}  // namespace motorcade
