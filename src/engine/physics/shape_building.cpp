// Shape building: Bullet's shapes for the colliders' built shapes, the static objects of solid
// colliders without a body, and each body's compound and rigid body.

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "engine/physics/world_state.h"

namespace motorcade {
using physics_detail::FilterGroup;
using physics_detail::kAngularDamping;
using physics_detail::kBodyGroup;
using physics_detail::kBodyTag;
using physics_detail::kColliderTag;
using physics_detail::kStaticGroup;
using physics_detail::Pose;

namespace physics_detail {

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
  constexpr float kMinExtent = 1e-4f;  // degenerate sizes still make a valid shape
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const btVector3 half(std::max(s.halfExtents.x, kMinExtent),
                           std::max(s.halfExtents.y, kMinExtent),
                           std::max(s.halfExtents.z, kMinExtent));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; keep it smaller than thin boxes.
      box->setMargin(std::min(box->getMargin(), 0.25f * half[half.minAxis()]));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(s.radius, kMinExtent);
      const float cylinder = std::max(0.0f, s.height - 2 * r);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return nullptr;
}

// The collider's pose in its body's frame, composed from local values so that it stays exactly
// the same while the body moves.
btTransform PoseInBody(const Collider& collider, const Transform& bodyTransform) {
  Vec3 p = collider.center;
  Quat q = Quat::Identity();
  for (const Transform* t = &collider.transform(); t != nullptr && t != &bodyTransform;
       t = t->parent()) {
    p = t->localPosition() + t->localRotation() * Scale(t->localScale(), p);
    q = t->localRotation() * q;
  }
  return Pose(Scale(bodyTransform.lossyScale(), p), q);
}

}  // namespace physics_detail

// A solid collider without a body joins Bullet as a static object that only bodies meet.
void PhysicsWorld::Impl::AddObject(ColliderEntry& e) {
  if (!e.object) {
    e.object = std::make_unique<btCollisionObject>();
    e.object->setUserIndex(kColliderTag);
    e.object->setUserPointer(&e);
    e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Bullet refreshes only awake objects' bounds each step, and a broadphase leaf that is
    // left alone settles into its static tree. Collider objects therefore stay asleep and get
    // their bounds refreshed by the world when they move.
    e.object->forceActivationState(ISLAND_SLEEPING);
  }
  e.object->setCollisionShape(e.shape.get());
  e.object->setWorldTransform(Pose(e.position, e.rotation));
  world.addCollisionObject(e.object.get(), FilterGroup(kStaticGroup, e.layer), kBodyGroup);
  e.inWorld = true;
  e.solidSlot = solidGrid.Add(shapes[e.slot].Bounds(), e.layer);
  if (solidOwners.size() <= e.solidSlot) solidOwners.resize(e.solidSlot + 1);
  solidOwners[e.solidSlot] = &e;
}

btCollisionShape* PhysicsWorld::Impl::SharedShape(const ColliderShape& s) {
  if (sharedShapes.SweepDue()) {
    std::unordered_set<const btCollisionShape*> inUse;
    for (const auto& b : bodies) {
      if (b->body) inUse.insert(b->body->getCollisionShape());
    }
    sharedShapes.Sweep(inUse);
  }
  return sharedShapes.For(s);
}

void PhysicsWorld::Impl::Rebuild(BodyEntry& b, bool kinematic, float mass, int layer) {
  if (b.inWorld) RemoveBody(b);
  auto compound = std::make_unique<btCompoundShape>();
  for (ColliderEntry* m : b.members) compound->addChildShape(m->poseInBody, m->shape.get());
  btCollisionShape* shape =
      b.members.empty() ? static_cast<btCollisionShape*>(&b.empty) : compound.get();
  // A body whose one collider sits at its origin (a ragdoll's limb) collides through that
  // collider's shape, sparing Bullet the compound's per-pair dispatch: the one shared by every
  // such body of that size. Its mass is still spread as the compound's, so that it keeps the
  // same inertia.
  if (b.members.size() == 1 && b.members[0]->poseInBody == btTransform::getIdentity()) {
    shape = SharedShape(b.members[0]->builtShape);
  }
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (b.members.empty()) {
      inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // a unit cube's
    } else {
      compound->calculateLocalInertia(mass, inertia);
    }
  }
  btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, shape, inertia);
  info.m_linearDamping = 0;  // drag is ours: see docs/physics.md
  info.m_angularDamping = kAngularDamping;
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserIndex(kBodyTag);
  body->setUserPointer(&b);
  if (kinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  // World gravity would override a body's own; no implicit gyroscopic term, which would turn
  // frozen axes.
  body->setFlags(BT_DISABLE_WORLD_GRAVITY);
  // Kinematic bodies follow their transforms and never sleep; dynamic bodies at rest fall
  // asleep, leaving the solver until something wakes them.
  body->setActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  const Transform& t = b.rigidbody->transform();
  const btTransform pose = Pose(t.position(), t.rotation());
  body->setWorldTransform(pose);
  body->setInterpolationWorldTransform(pose);
  b.writtenPosition = t.position();
  b.writtenRotation = t.rotation();
  b.written = true;
  b.sleepWritten = false;  // a body built anew starts awake

  if (b.compound) retired.push_back(std::move(b.compound));
  b.compound = std::move(compound);
  b.body = std::move(body);
  world.addRigidBody(b.body.get(), FilterGroup(kBodyGroup, layer),
                     b.members.empty() ? 0 : kBodyGroup | kStaticGroup);
  b.inWorld = true;
  b.dirty = false;
  b.builtKinematic = kinematic;
  b.builtMass = mass;
  b.builtLayer = layer;
}

}  // namespace motorcade
