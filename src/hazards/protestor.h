#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/engine_types.h"
#include "engine/scene/component.h"

namespace motorcade {

// A protestor along the street: runs at the president once the convoy moves, attacks it at close
// range, jumps at barriers and falls as a ragdoll when a car knocks it down. Cache-line aligned:
// a crowd runs every frame, and its fields then take three lines rather than three or four.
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
  // The two parameters read every frame, found by name once for the animator and attack kind
  // they were found for (index -1: the animator has no such parameter).
  struct FrameParameters {
    const Animator* animator = nullptr;
    const void* list = nullptr;  // the animator's parameter list, its length and version
    uint32_t count = 0;          // a longer list never matches, and is looked up every frame
    uint32_t version = 0;
    ProtestorType type = ProtestorType::FastRunner;
    int32_t attackType = 0;
    int run = -1;
    int attack = -1;
  };
  enum class Slot { Run, Attack };

  // The attack parameter of this kind ("Attack_1", "Attack_2", "Attack"); empty for a banner
  // holder, which never attacks.
  [[nodiscard]] std::string AttackParameter() const;
  // A parameter of `animator` by name; without an animator nothing is set.
  void SetParameter(std::string_view name, bool value);
  // Sets the run or attack parameter of `a` (nullptr: nothing); Ensure sets it only when it
  // differs. One the animator lacks goes by name, which warns as every unknown name does.
  void Set(Animator* a, Slot slot, bool value);
  void Ensure(Animator* a, Slot slot, bool value);
  // Sets it by its place `index` from IndexOf, or by name when that is -1.
  void SetAt(Animator& a, int index, Slot slot, bool value);
  [[nodiscard]] std::string NameOf(Slot slot) const;
  // Asks the memory for the two parameters ahead of the work that sets them.
  void FetchParameters() const;
  [[nodiscard]] int IndexOf(Animator& a, Slot slot);
  // `animator`'s target for the frame step. One on the protestor's own object is remembered:
  // while the reference still names it and the object has lost no component since, it is
  // taken without reading the reference's liveness block, a cache miss per protestor and frame
  // in a large crowd.
  [[nodiscard]] Animator* FrameAnimator();
  void Attack(Animator* a);
  void StopAttack(Animator* a);

  // Declared so that the frame step's fields end with the class's third cache line.
  uint32_t ownAnimatorLosses_ = 0;  // the object's losses when ownAnimator_ was found
  FrameParameters frameParameters_;
  Animator* ownAnimator_ = nullptr;  // FrameAnimator's animator on this object, or none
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
