/*
 * Turns a parked guard into a convoy member. A trigger contact decides whether the guard may join
 * and starts a timed sequence, which then hands the guard to GuardManager::PlaceGuards. The
 * guard's canFollow stays false until that call.
 */
#include "vehicles/guard_area.h"

#include "effects/sound_effects.h"
#include "engine/physics/collider.h"
#include "hud/achievement_manager.h"
#include "vehicles/guard.h"
#include "vehicles/guard_manager.h"

namespace motorcade {

namespace {

constexpr float kRecruitDelay = 0.5f;  // seconds from the convoy's contact to the guard joining

}  // namespace

void GuardArea::OnStart() {
  guard = GetComponentInChildren<Guard>();
}

void GuardArea::OnTriggerBegin(Collider& other) {
  // Looked up afresh only until recruiting begins: PlaceGuards detaches the guard from this
  // object, and a later child search would lose it.
  if (isGuardHere) guard = GetComponentInChildren<Guard>();
  const Guard* parked = guard.get();
  if (parked == nullptr) return;
  GameObject& x = other.gameObject();
  bool recruit = false;
  if (x.CompareTag("Guard")) {
    const auto* convoyGuard = x.GetComponent<Guard>();
    recruit = convoyGuard != nullptr && convoyGuard->canFollow && !parked->canFollow &&
              &x != &parked->gameObject() && isGuardHere;
  } else if (x.CompareTag("President")) {
    // Not gated on isGuardHere: the president arriving within the delay recruits a second time.
    recruit = !parked->canFollow;
  }
  if (!recruit) return;
  StartSequence(SetActiveGuard(kRecruitDelay));
  isGuardHere = false;
}

Sequence GuardArea::SetActiveGuard(float time) {
  co_await WaitSeconds{time};
  SetActiveGuard();
}

void GuardArea::SetActiveGuard() {
  // Read again after the wait, since the guard may have gone in the meantime.
  Guard* recruit = guard.get();
  if (recruit == nullptr) return;
  GuardManager::PlaceGuards(*recruit);
  SoundEffects::Play(SoundEffects::Cue::NewGuard);
  AchievementManager::NewGuard();
  recruit->PlayPoliceLight();
}

}  // namespace motorcade
