#include "vehicles/guard.h"

#include <algorithm>

#include "effects/knock_buzz.h"
#include "effects/sound_effects.h"
#include "engine/animation/clip_player.h"
#include "engine/core/engine.h"
#include "engine/math/angles.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "flow/game_manager.h"
#include "hazards/protestor.h"
#include "hud/achievement_manager.h"
#include "vehicles/guard_pos.h"
#include "vehicles/heading.h"
#include "vehicles/health.h"
#include "vehicles/president.h"

namespace motorcade {

namespace {

constexpr float kNoSlotDistance = 9999;  // units; slots this far or farther are never claimed
constexpr float kTurnSpeed = 100;        // degrees per second while chasing the slot
constexpr float kInPosition = 0.25f;     // units from the slot that count as arrived

template <class T>
void EraseFirst(std::vector<Ref<T>>& list, const T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

void Guard::OnCreate() {
  health = GetComponentInChildren<Health>();
  animSpotLight = GetComponentInChildren<ClipPlayer>();
}

void Guard::OnStart() {
  FindEmptyPos();
  if (const GameManager* gm = GameManager::instance.get()) {
    maxCrash = engine().random().Range(gm->guardMaxCrash, gm->guardMaxCrash + 2);
  }
  SetHealth();
}

void Guard::FindEmptyPos() {
  GameManager* gm = GameManager::instance.get();
  if (!canFollow || gm == nullptr) return;
  if (guardPosPoint || gm->listGuardPos.empty()) return;
  // One pass in list order: a strictly nearer slot replaces the candidate, so ties keep the
  // slot listed first.
  float best = kNoSlotDistance;
  GuardPos* candidate = nullptr;
  const Vec3 here = transform().position();
  for (const Ref<GuardPos>& ref : gm->listGuardPos) {
    GuardPos* slot = ref.get();
    if (slot == nullptr || slot->isFull) continue;
    const float d = Distance(slot->transform().position(), here);
    if (d < best) {
      best = d;
      candidate = slot;
    }
  }
  if (candidate == nullptr) return;
  guardPosPoint = candidate;
  candidate->isFull = true;
  EraseFirst(gm->listGuardPos, candidate);
}

void Guard::OnFrame() {
  const GameManager* gm = GameManager::instance.get();
  GuardPos* slot = guardPosPoint.get();
  if (slot == nullptr || !canFollow || gm == nullptr || !gm->gameIsRunning) return;
  if (gm->president && gm->president->isCrashed) return;

  const float dt = engine().time().deltaTime();
  Transform& car = transform();
  const Vec3 p = car.position();
  const Vec3 s = slot->transform().position();
  car.SetPosition(p + (s - p) * Clamp01(dt * speedNow));

  const Vec3 toSlot = slot->transform().position() - car.position();
  car.SetRotation(TurnTowards(car.rotation(), toSlot, kTurnSpeed * dt));
  StayOutOfSolids(p);
  if (Distance(car.position(), slot->transform().position()) <= kInPosition) {
    isInGuardPos = true;
    speedNow = gm->convoySpeed;
    crashCount = 0;  // the bar keeps its last display until the next hit
  }
}

void Guard::OnTriggerBegin(Collider& other) {
  GameObject& x = other.gameObject();
  const bool byProtestor = x.CompareTag("Protestor");
  // A guard driving into this one counts only right after this one was hit.
  const bool hit = byProtestor || (x.CompareTag("Guard") && !isCrashed && isMoving);
  if (!hit) {
    isMoving = false;
    return;
  }
  isMoving = true;
  ++crashCount;
  SetHealth();
  ++AchievementManager::totalDamageCount;

  GameManager* gm = GameManager::instance.get();
  if (crashCount == maxCrash) {
    // Wrecked: the protestor that did it stays standing.
    if (GuardPos* slot = guardPosPoint.get()) {
      if (gm != nullptr) gm->listGuardPos.emplace_back(slot);
      slot->isFull = false;
      guardPosPoint.reset();
    }
    if (gm != nullptr) EraseFirst(gm->listGuards, this);
    ++AchievementManager::lostGuardsCount;
    isCrashed = true;
    canFollow = false;
    SoundEffects::Play(SoundEffects::Cue::Wreck);
    Buzz(Knock::GuardWrecked);
    StartSequence(CrashedProtestor());
    if (health) health->HideForever();
    return;
  }

  SoundEffects::Play(SoundEffects::Cue::GuardHit);
  if (gm != nullptr) speedNow = gm->convoySpeed * 0.5f;
  StartSequence(SpeedUp());
  const bool presidentCrashed = gm != nullptr && gm->president && gm->president->isCrashed;
  if (byProtestor && !presidentCrashed && !isCrashed) {
    if (auto* protestor = x.GetComponent<Protestor>()) {
      protestor->ToggleRagdoll(true);
      protestor->canFollow = false;
    }
  }
}

Sequence Guard::WaitForIt(float time) {
  co_await WaitSeconds{time};
  canFollow = true;
}

void Guard::ConstrainBodyForConvoy() {
  if (auto* body = GetComponent<Rigidbody>()) {
    // Stays on the road and upright: no vertical movement, no roll or pitch (mask 84).
    body->constraints = RigidbodyConstraints::FreezePositionY |
                        RigidbodyConstraints::FreezeRotationX |
                        RigidbodyConstraints::FreezeRotationZ;
    body->drag = 10;
  }
}

}  // namespace motorcade
