#include "engine/physics/physics_world.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/posed_shape.h"
#include "engine/physics/world_state.h"
#include "engine/scene/scene.h"

// The world's phases, in the order of a frame (docs/frame-order.md); each lives in a room of its
// own, listed in world_state.h.

namespace motorcade {

using physics_detail::kMaxStepsPerFrame;

PhysicsWorld::PhysicsWorld(Scene& scene)
    : SceneSystem(scene), impl_(std::make_unique<Impl>(scene.engine().config().layers)) {}

PhysicsWorld::~PhysicsWorld() = default;

float PhysicsWorld::fixedStep() const {
  return scene().engine().config().physicsStep;
}

std::size_t PhysicsWorld::overlappingPairCount() const {
  impl_->ForgetLeftColliders();
  return impl_->overlaps.size();
}

std::size_t PhysicsWorld::awakeBodyCount() const {
  return static_cast<std::size_t>(
      std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const auto& b) {
        return b->live && b->inWorld && !b->builtKinematic && b->body->isActive();
      }));
}

Vec3 PhysicsWorld::SolidPushOut(const Collider& collider, Vec3 moved) const {
  // A car against a kerb and perhaps a wall end: a few passes settle it.
  constexpr int kPasses = 4;
  const Transform& t = collider.transform();
  physics_detail::PosedShape mover = physics_detail::PosedShape::Place(
      collider.WorldShape(t.lossyScale()), t.TransformPoint(collider.center), t.rotation());
  const uint32_t meets = impl_->layers.Row(collider.gameObject().layer());
  std::vector<const physics_detail::ColliderEntry*> solids;
  std::vector<uint32_t> candidates;
  Vec3 total;
  for (int pass = 0; pass < kPasses; ++pass) {
    // Only the static solids near the mover, in the order they were made, so that a car
    // touching two at once is pushed out of the same one first whatever the grid's order.
    candidates.clear();
    impl_->solidGrid.QueryBox(mover.Bounds(), meets, candidates);
    solids.clear();
    for (uint32_t slot : candidates) {
      const physics_detail::ColliderEntry* e = impl_->solidOwners[slot];
      if (e->collider != &collider) solids.push_back(e);
    }
    std::sort(solids.begin(), solids.end(),
              [](const auto* a, const auto* b) { return a->id < b->id; });
    Vec3 push;
    for (const physics_detail::ColliderEntry* e : solids) {
      push = physics_detail::HorizontalPushOut(mover, impl_->shapes[e->slot], moved + total);
      if (push != Vec3{}) break;
    }
    if (push == Vec3{}) break;
    total += push;
    mover.centre += push;
    mover.p0 += push;
    mover.p1 += push;
  }
  return total;
}

void PhysicsWorld::OnPhysics(float dt) {
  // At least 1 ns, or the loop would never end and the modulo could divide by zero.
  const int64_t stepNs = std::max<int64_t>(1, Time::ToNs(fixedStep()));
  accumulatorNs_ += Time::ToNs(dt);
  for (int steps = 0; accumulatorNs_ >= stepNs; ++steps) {
    if (steps == kMaxStepsPerFrame) {
      // Drops the whole steps still owed but keeps the fraction: 70 ms left at a 20 ms step
      // becomes 10 ms.
      accumulatorNs_ %= stepNs;
      break;
    }
    RunStep();
    accumulatorNs_ -= stepNs;
  }
  DeliverTriggerBegins();
}

void PhysicsWorld::RunStep() {
  Impl& w = *impl_;
  const float step = fixedStep();
  w.ForgetLeftColliders();
  w.DropGone();
  w.SyncColliders();
  w.FindTouching();
  // Only raises wake flags on parked bodies; none returns to Bullet in this call.
  w.WakeParkedNearMoved();
  w.SyncBodies(step);
  w.StepSolver(step);
  w.WriteBack();
  w.CollectOverlaps();
  ++stepCount_;
}

void PhysicsWorld::DeliverTriggerBegins() {
  impl_->DeliverBegins();
}

}  // namespace motorcade
