/*
 * Ties a rigid body to its scene's physics world: creation registers it, activation and
 * deactivation switch it live or not, and destruction unregisters it. Forces either change the
 * velocity at once or add up for the next step.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

namespace motorcade {

KinematicSwitch& KinematicSwitch::operator=(bool on) {
  if (on != on_) {
    on_ = on;
    // The world is null before OnCreate and after OnDestroyed, so a switch set then only stores
    // its value.
    if (body_.world_ != nullptr) body_.world_->KinematicSwitched(body_);
  }
  return *this;
}

Vec3 Rigidbody::FreezeLinear(Vec3 v) const {
  if (HasFlag(constraints, RigidbodyConstraints::FreezePositionX)) v.x = 0;
  if (HasFlag(constraints, RigidbodyConstraints::FreezePositionY)) v.y = 0;
  if (HasFlag(constraints, RigidbodyConstraints::FreezePositionZ)) v.z = 0;
  return v;
}

Vec3 Rigidbody::FreezeAngular(Vec3 w) const {
  if (HasFlag(constraints, RigidbodyConstraints::FreezeRotationX)) w.x = 0;
  if (HasFlag(constraints, RigidbodyConstraints::FreezeRotationY)) w.y = 0;
  if (HasFlag(constraints, RigidbodyConstraints::FreezeRotationZ)) w.z = 0;
  return w;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (isKinematic) return;
  if (mode == ForceMode::Impulse) {
    // An impulse of 10 on a mass of 2 adds 5 units per second, less any frozen axes, which
    // SetVelocity zeroes.
    SetVelocity(velocity_ + force / std::max(mass, kMinMass));
  } else {
    pendingForce_ += force;
  }
}

void Rigidbody::OnCreate() {
  world_ = &scene().System<PhysicsWorld>();
  world_->Register(*this);
}

void Rigidbody::OnActivated() {
  // Activating a body already queued for destruction must not undo OnDestroyQueued.
  if (world_ && !destroyPending()) world_->SetLive(*this, true);
}

void Rigidbody::OnDeactivated() {
  if (world_) world_->SetLive(*this, false);
}

// On its way out it leaves the world before the next step, though it stays until the frame ends.
void Rigidbody::OnDestroyQueued() {
  if (world_) world_->SetLive(*this, false);
}

void Rigidbody::OnDestroyed() {
  if (world_) world_->Unregister(*this);
  world_ = nullptr;
}

}  // namespace motorcade
