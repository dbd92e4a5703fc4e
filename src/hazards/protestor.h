#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/field_codec.h"
#include "engine/physics/physics_world.h"
#include "engine/engine_types.h"
#include "engine/scene/component.h"

namespace motorcade {

// A protestor along the street: runs at the president once the convoy moves, attacks it at close
// range, jumps at barriers and falls as a ragdoll when a car knocks it down. Cache-line aligned:
// a crowd runs every frame, and its fields (256 bytes with its parameter handles) then take four
// whole lines rather than straddling a fifth.
class alignas(kCacheLine) Protestor : public Component {
 public:
  enum class ProtestorType : int32_t { FastRunner = 0, BannerHolder = 1, StickRunner = 2 };

  ProtestorType protestorType = ProtestorType::FastRunner;
  float speedNow = 0;     // running speed, units per second (drawn before the first frame)
  float fieldOfView = 3;  // reaction distance, units (plus a random offset)
  bool animIsRunning = false;
  bool canFollow = true;  // may react to the president
  bool isAttacking = false;
  bool isFollowing = false;
  Ref<Animator> animator;
  std::vector<Ref<Rigidbody>> ragdollBodies;
  std::vector<Ref<Collider>> ragdollColliders;
  int32_t attackType = 1;  // 1 or 2: the fast runner's attack parameter

  void GoPresident();
  void ToggleRagdoll(bool state);
  void StopRunning();
  void Jump();
  void Attack();
  void StopAttack();

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  // The attack parameter of this kind ("Attack_1", "Attack_2", "Attack"); empty for a banner
  // holder, which never attacks.
  [[nodiscard]] std::string AttackParameter() const;
  // Sets a parameter of `animator`; without an animator nothing is set.
  void SetParameter(Animator::ParameterId& id, bool value);
  void SetParameter(std::string_view name, bool value);
  // Sets this kind's attack parameter; a banner holder has none.
  void SetAttack(Animator* a, bool value);

  // Runs at `target` by at most `step` (turning only, in range) with the physics world's crowd,
  // which its capsule joins once the physics has placed it.
  void RunWithCrowd(Vec3 target, bool turnOnly, float step);

  Ref<Collider> capsule_;  // its own trigger capsule, which runs with the world's crowd
  PhysicsWorld* world_ = nullptr;  // the scene's, which outlives the scene's components
  CrowdPlace place_;
  Animator::ParameterId run_{"Run"};
  // "Attack_1", "Attack_2" (the fast runner's two kinds) and "Attack" (the stick runner's).
  std::array<Animator::ParameterId, 3> attacks_{Animator::ParameterId("Attack_1"),
                                                Animator::ParameterId("Attack_2"),
                                                Animator::ParameterId("Attack")};
};

template <>
struct EnumNames<Protestor::ProtestorType> {
  static constexpr const char* kNames[] = {"FastRunner", "BannerHolder", "StickRunner"};
  static constexpr const char* const* names = kNames;
  static constexpr int count = 3;
};

// Exit hook on the protestor's jump states: clears every jump parameter.
class AnimationTriggerManager : public Component {
 protected:
  void OnStateExit(Animator& animator) override;
};

}  // namespace motorcade
