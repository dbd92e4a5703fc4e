#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/math/vec.h"
#include "engine/scene/scene_system.h"

namespace motorcade {

class Collider;
class Rigidbody;
class Transform;

// A trigger's place in its physics world's crowd (PhysicsWorld::JoinCrowd). A place outlives
// its member: once the collider has left the crowd it names nobody.
struct CrowdPlace {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
};

// The scene's physics: colliders, rigid bodies and trigger contacts on a real broadphase and
// solver. Created on demand by the first collider or body of a scene. Each frame it runs whole
// fixed steps for the frame's time; before each step it moves colliders and kinematic bodies to
// their transforms, after it writes dynamic bodies back to theirs. Trigger contacts that begin
// during the frame's steps are delivered after the last one, in order of the colliders' creation.
class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void OnPhysics(float dt) override;

  // Seconds per fixed step (EngineConfig::physicsStep).
  [[nodiscard]] float fixedStep() const;
  // Fixed steps run since the world was created.
  [[nodiscard]] uint64_t stepCount() const { return stepCount_; }
  // Collider pairs overlapping (at least one a trigger) after the last step.
  [[nodiscard]] std::size_t overlappingPairCount() const;
  // Dynamic bodies the solver still moves. A body at rest falls asleep after a while and wakes
  // when it is hit, or when code moves it, sets its velocity or pushes it.
  [[nodiscard]] std::size_t awakeBodyCount() const;
  // See Collider::SolidPushOut.
  [[nodiscard]] Vec3 SolidPushOut(const Collider& collider, Vec3 moved = {}) const;
  // The crowd: triggers whose objects their components run about (a protestor's capsule). A
  // member is placed before each step where its last run left it, from a packed record of the
  // world's, without the per-collider read of the sync. Its collider's fields (centre, shape,
  // trigger flag) are taken as they stand when it joins; edits to them are seen once it has
  // left and joined again (switched off and on). Its object's layer and scale are read at every
  // run, which leaves the crowd when they changed, and so is its transform: a move by other
  // code is placed at the member's next run. A member leaves when switched off, deactivated or
  // destroyed. Joining needs a live trigger that a step has already placed; it returns an
  // empty place otherwise, and the component asks again after a later run.
  [[nodiscard]] CrowdPlace JoinCrowd(Collider& collider);
  // Turns `t` to face `target` (LookRotation) and moves it towards it by at most `maxStep` units
  // (MoveTowards), whether or not `place` names a member; true when it names the collider of
  // `t`'s object, which is then placed where the run left it.
  bool RunAt(CrowdPlace place, Transform& t, Vec3 target, float maxStep);
  // As RunAt, turning only.
  bool TurnTowards(CrowdPlace place, Transform& t, Vec3 target);

  static constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};  // units per second squared

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class KinematicSwitch;

  // Membership changes: recorded at once, applied to the solver before the next step.
  void Register(Collider& collider);
  void SetLive(Collider& collider, bool live);
  void Unregister(Collider& collider);
  void Register(Rigidbody& body);
  void SetLive(Rigidbody& body, bool live);
  void Unregister(Rigidbody& body);
  void KinematicSwitched(Rigidbody& body);

  void RunStep();
  void DeliverTriggerBegins();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  int64_t accumulatorNs_ = 0;
  uint64_t stepCount_ = 0;
};

}  // namespace motorcade
