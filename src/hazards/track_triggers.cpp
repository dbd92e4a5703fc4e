#include "hazards/track_triggers.h"

#include "effects/knock_buzz.h"
#include "effects/sound_effects.h"
#include "engine/physics/collider.h"
#include "flow/game_manager.h"
#include "hazards/protestor.h"
#include "hud/ui_manager.h"
#include "vehicles/guard.h"
#include "vehicles/guard_pos.h"
#include "vehicles/health.h"

namespace motorcade {

void Barrier::OnTriggerBegin(Collider& other) {
  OnCrash(other);
}

void Barrier::OnCrash(Collider& other) {
  if (!other.gameObject().CompareTag("Protestor")) return;
  if (auto* protestor = other.GetComponent<Protestor>()) protestor->Jump();
}

void Crashable::OnTriggerBegin(Collider& other) {
  OnCrash(other);
}

void Crashable::OnCrash(Collider& other) {
  GameManager* hub = GameManager::instance.get();
  if (hub == nullptr || !hub->gameIsRunning) return;
  GameObject& object = other.gameObject();
  auto* car = object.GetComponent<Car>();
  if (car == nullptr || car->isCrashed) return;
  if (object.CompareTag("President") || object.CompareTag("Guard")) {
    SoundEffects::Play(SoundEffects::Cue::CrashWall);
    Buzz(Knock::CrashWall);
  }
  if (object.CompareTag("President")) {
    // The level fails first, so the result menu and the reports see the moment of the crash;
    // failing also stops the level, which makes every later wall contact a no-op.
    hub->LevelFailed();
    car->crashCount = car->maxCrash;
    car->isCrashed = true;
    car->SetHealth();
    car->PlayCrashParticle();
  } else if (object.CompareTag("Guard")) {
    auto* guard = object.GetComponent<Guard>();
    if (guard == nullptr) return;
    // The slot goes back to the convoy, but the guard keeps pointing at it and stays listed: a
    // wall stops it where it is instead of spinning it out.
    if (GuardPos* slot = guard->guardPosPoint.get()) {
      hub->listGuardPos.emplace_back(slot);
      slot->isFull = false;
    }
    guard->canFollow = false;
    car->isCrashed = true;
    car->crashCount = car->maxCrash;
    if (Health* bar = car->health.get()) bar->HideForever();
    car->PlayCrashParticle();
    car->SetHealth();
  }
}

void Money::OnTriggerBegin(Collider& other) {
  const GameObject& object = other.gameObject();
  if (!object.CompareTag("President") && !object.CompareTag("Guard")) return;
  // A second car that reached the pickup in the same physics step still meets it, and finds it
  // spent: deactivated by the first.
  if (!gameObject().activeSelf()) return;
  gameObject().SetActive(false);
  const GameManager* hub = GameManager::instance.get();
  UIManager* hud = UIManager::instance.get();
  if (hub != nullptr && hud != nullptr) hud->IncreaseMoney(hub->increaseMoney);
  SoundEffects::Play(SoundEffects::Cue::Coin);
}

void FinishTrigger::OnTriggerBegin(Collider& other) {
  const GameObject& object = other.gameObject();
  if (!object.CompareTag("Guard") && !object.CompareTag("President")) return;
  GameManager* hub = GameManager::instance.get();
  if (hub != nullptr && !hub->levelSuccess) hub->LevelSuccess();
}

}  // namespace motorcade
