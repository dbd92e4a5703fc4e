// The sync of bodies: before each step every listed body is rebuilt if its members or fields
// changed, and given its transform, velocity, drag, frozen axes, gravity and the frame's force.

#include <algorithm>

#include "engine/physics/world_state.h"

namespace motorcade {
using physics_detail::BodyEntry;
using physics_detail::ListJoining;
using physics_detail::Pose;
using physics_detail::ReadAhead;
using physics_detail::ToBt;

namespace {

btVector3 LinearFactor(RigidbodyConstraints c) {
  return {HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
          HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
          HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 AngularFactor(RigidbodyConstraints c) {
  return {HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
          HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
          HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// Bullet's bodies lie apart from their records: the sync starts the load of the body a few
// entries ahead that it will set, one in Bullet's world and not asleep there.
[[gnu::always_inline]] inline void FetchAwakeBody(const std::vector<BodyEntry*>& list,
                                                  std::size_t i) {
  constexpr std::size_t kBodyAhead = 4;
  if (i + kBodyAhead >= list.size()) return;
  const BodyEntry& ahead = *list[i + kBodyAhead];
  if (ahead.inWorld && !ahead.sleepWritten) {
    FetchLines(ahead.body.get(), sizeof(btRigidBody), sizeof(btRigidBody) / kCacheLine + 1);
  }
}

}  // namespace

void PhysicsWorld::Impl::SyncBodies(float step) {
  ListJoining(stepBodies, joiningBodies);
  // Bodies that leave the list are dropped as the loop passes them: `kept` entries stay.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < stepBodies.size(); ++i) {
    ReadAhead(stepBodies, i, 2, sizeof(Rigidbody));
    FetchAwakeBody(stepBodies, i);
    BodyEntry& b = *stepBodies[i];
    Rigidbody& rb = *b.rigidbody;
    const bool kinematic = rb.isKinematic;
    // A kinematic body without solid colliders pushes nothing and is moved by its transform
    // alone: Bullet need not know it (its trigger colliders are the world's own). Like a body
    // switched off, it leaves the list until it is switched, switched on or given a collider.
    if (!b.live || (kinematic && b.members.empty())) {
      if (b.inWorld) RemoveBody(b);
      Unpark(b);
      b.listed = false;
      continue;
    }
    stepBodies[kept++] = &b;
    const float mass = std::max(rb.mass, Rigidbody::kMinMass);
    if (b.parked) {
      const Transform& t = b.owner->transform();
      if (!b.wake && !b.dirty && !kinematic && mass == b.builtMass &&
          b.owner->layer() == b.builtLayer && LeftAlone(b, rb, t.position(), t.rotation())) {
        continue;
      }
      Unpark(b);  // rebuilt below, awake
    }
    // A body meets by its own object's layer, whatever the layers of the colliders it carries.
    const int layer = b.owner->layer();
    if (!b.inWorld || b.dirty || kinematic != b.builtKinematic || mass != b.builtMass ||
        layer != b.builtLayer) {
      Rebuild(b, kinematic, mass, layer);
    }
    btRigidBody& body = *b.body;
    const Transform& t = b.owner->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    b.stepStartPosition = p;
    // A sleeping body nothing has touched since it fell asleep stays as Bullet has it. Its own
    // record says that it sleeps, so Bullet's body, far away in memory, is not read.
    if (!kinematic && b.sleepWritten && LeftAlone(b, rb, p, q)) continue;
    body.setLinearFactor(LinearFactor(rb.constraints));
    body.setAngularFactor(AngularFactor(rb.constraints));
    body.setGravity(rb.useGravity && !kinematic ? ToBt(kGravity) : btVector3(0, 0, 0));
    b.builtConstraints = rb.constraints;
    b.builtGravity = rb.useGravity;
    if (kinematic) {
      // Bullet derives the kinematic velocity from this move when the step starts.
      body.setWorldTransform(Pose(p, q));
      continue;
    }
    bool wake = false;
    if (!b.written || p != b.writtenPosition || q != b.writtenRotation) {
      const btTransform pose = Pose(p, q);
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
      wake = true;
    }
    const Vec3 v = rb.FreezeLinear(rb.velocity_) / (1.0f + std::max(rb.drag, 0.0f) * step);
    const Vec3 w = rb.FreezeAngular(rb.angularVelocity_);
    // A sleeping body wakes when game code moved it, set its velocity or pushed it.
    if (!body.isActive() &&
        (wake || v != Vec3::Zero() || w != Vec3::Zero() || rb.pendingForce_ != Vec3::Zero())) {
      body.activate(true);
    }
    body.setLinearVelocity(ToBt(v));
    body.setAngularVelocity(ToBt(w));
    if (rb.pendingForce_ != Vec3::Zero()) body.applyCentralForce(ToBt(rb.pendingForce_));
    rb.pendingForce_ = Vec3::Zero();
  }
  stepBodies.resize(kept);
}

// Game code has not touched the body since its resting pose was written: not moved or turned
// it (`p`, `q`: its transform now), set a velocity, pushed it or changed its constraints or
// gravity.
inline bool PhysicsWorld::Impl::LeftAlone(const BodyEntry& b, const Rigidbody& rb, Vec3 p, Quat q) {
  return rb.constraints == b.builtConstraints && rb.useGravity == b.builtGravity &&
         p == b.writtenPosition && q == b.writtenRotation && rb.velocity_ == Vec3::Zero() &&
         rb.angularVelocity_ == Vec3::Zero() && rb.pendingForce_ == Vec3::Zero();
}

}  // namespace motorcade
