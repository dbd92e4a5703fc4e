/*
 * Carries a level from its start through driving to a win or a loss. Creation looks up the tagged
 * objects and the guard lists, and the protestors follow at start. GameStarted sets gameIsRunning
 * after a short wait; LevelSuccess and LevelFailed clear it, raise their own flag, tell the HUD
 * and report the result. The delayed start and the protestors read those flags, and after a win a
 * further press asks the HUD for the next level.
 */
#include "flow/game_manager.h"

#include "analytics/sdk_manager.h"
#include "economy/upgrade_manager.h"
#include "effects/camera_controller.h"
#include "effects/particle_manager.h"
#include "effects/sound_effects.h"
#include "engine/core/engine.h"
#include "engine/math/angles.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "flow/input_manager.h"
#include "hazards/protestor.h"
#include "hud/ui_manager.h"
#include "vehicles/guard.h"
#include "vehicles/guard_pos.h"
#include "vehicles/health.h"
#include "vehicles/president.h"
#include "vehicles/wheel.h"

namespace motorcade {

namespace {

// Turns the raw pointers of a scene search into Refs that can be kept in the hub's lists; the
// loops over those lists test each entry before using it.
template <class T>
std::vector<Ref<T>> Refs(const std::vector<T*>& found) {
  return {found.begin(), found.end()};
}

// Outside [min, max] after one full turn: the bound nearer by the shortest way round wins, and
// an exact tie goes to `max`.
float NearestBound(float angle, float min, float max) {
  // For -180 in [-90, 90] both bounds are 90 degrees away, and the strict comparison then picks
  // 90.
  return std::abs(DeltaAngle(angle, min)) < std::abs(DeltaAngle(angle, max)) ? min : max;
}

}  // namespace

float GameManager::ClampAngle(float angle, float min, float max) {
  const bool outside = angle < min || angle > max;
  // A range spanning zero is tried one turn lower: 350 in [-30, 30] becomes -10 and fits. 200
  // becomes -160, which is 130 degrees from -30 and 170 from 30, so -30 is returned.
  if (outside && (min < 0 && max > 0)) {
    angle -= 360;
    if (angle < min || angle > max) return NearestBound(angle, min, max);
  } else if (outside && min > 0) {
    // A range above zero is tried one turn higher: -300 in [40, 80] becomes 60.
    angle += 360;
    if (angle < min || angle > max) return NearestBound(angle, min, max);
  }
  // The angle is still outside here only if no turn was tried, as with min at 0: 95 in [0, 90]
  // gives 90.
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

void GameManager::OnCreate() {
  if (!instance) instance = this;
  finishTrigger = scene().FindWithTag("FinishTrigger");
  // cam and president keep the value they already have when no object carries the tag.
  if (GameObject* camObject = scene().FindWithTag("MainCamera")) {
    cam = camObject->GetComponent<Camera>();
  }
  if (GameObject* presidentObject = scene().FindWithTag("President")) {
    president = presidentObject->GetComponent<President>();
  }
  FindGuardPositions();
  FindGuards();
}

void GameManager::OnStart() {
  FindProtestors();
  if (upgradeManager) {
    upgradeManager->SetUIValues();
    upgradeManager->SetGameValues(false);
  }
}

void GameManager::OnFrame() {
  // LevelSuccess raises tapToContinue, so presses while driving do nothing here; a press while a
  // UI object is selected is ignored.
  if (engine().input().PointerPressed() && tapToContinue && !ExtraCanvasManagement::IsUIObject()) {
    if (UIManager* ui = UIManager::instance.get()) ui->NextLevelControl();
  }
}

void GameManager::FindGuardPositions() {
  // Cleared first, so a repeated call rebuilds the list instead of entering each slot twice.
  listGuardPos.clear();
  guardPositions = scene().FindWithTag("GuardPositions");
  if (!guardPositions) return;
  // A child without a slot component would only be an empty entry: it is left out.
  for (const Transform* child : guardPositions->transform().children()) {
    if (auto* slot = child->gameObject().GetComponent<GuardPos>()) listGuardPos.emplace_back(slot);
  }
}

void GameManager::FindGuards() {
  listGuards.clear();
  for (GameObject* object : scene().FindAllWithTag("Guard")) {
    if (auto* guard = object->GetComponent<Guard>()) listGuards.emplace_back(guard);
  }
}

void GameManager::FindProtestors() {
  listProtestors = Refs(scene().FindObjectsOfType<Protestor>());
}

void GameManager::GameStarted() {
  if (UIManager* ui = UIManager::instance.get(); ui != nullptr && ui->swipeToMove) {
    ui->swipeToMove->SetActive(false);
  }
  // A list that already has wheels is kept; the scene is searched only for an empty one.
  if (wheels.empty()) wheels = Refs(scene().FindObjectsOfType<Wheel>());
  if (cam) {
    if (auto* controller = cam->gameObject().GetComponent<CameraController>()) {
      controller->StartFocusPresidentCar();
    }
  }
  // The guards below are prepared at once, without waiting for this sequence to set gameIsRunning.
  StartSequence(CamFocusedCanMove());
  for (const Ref<Guard>& ref : listGuards) {
    Guard* guard = ref.get();
    if (guard == nullptr || !guard->canFollow) continue;
    guard->PlayPoliceLight();
    guard->ConstrainBodyForConvoy();
  }
}

Sequence GameManager::CamFocusedCanMove() {
  co_await WaitSeconds{0.25f};
  // A level won or lost during the wait stays stopped.
  if (!levelSuccess && !levelFailed) gameIsRunning = true;
}

void GameManager::LevelSuccess() {
  // Raised before anything else: it keeps a start still waiting in CamFocusedCanMove from setting
  // gameIsRunning again, and protestors stop approaching once they read it.
  levelSuccess = true;
  SoundEffects::Play(SoundEffects::Cue::Finish);
  // The way points are collected before the president's finish sequence is started below.
  FinishAnimationDefine();
  gameIsRunning = false;
  UIManager* ui = UIManager::instance.get();
  if (ui != nullptr) ui->LevelSuccess(2);
  for (const Ref<Protestor>& protestor : listProtestors) {
    if (protestor) protestor->StopRunning();
  }
  if (president) StartSequence(president->FinishAnimation());
  for (GameObject* guard : scene().FindAllWithTag("Guard")) {
    for (BoxCollider* box : guard->GetComponents<BoxCollider>()) box->SetEnabled(false);
  }
  if (ParticleManager* particles = ParticleManager::instance.get()) {
    particles->Play(particles->PS_Confetti_1, true);
    particles->Play(particles->PS_Confetti_2, true);
  }
  LevelFinishedSdk("win");
  tapToContinue = true;
}

void GameManager::FinishAnimationDefine() {
  GameObject* way = scene().FindWithTag("FinishAnimationWay");
  if (way == nullptr) return;
  for (const Transform* child : way->transform().children()) {
    finishAnimationWayPoints.emplace_back(&child->gameObject());
  }
}

void GameManager::LevelFailed() {
  // Later calls return here, so a loss is shown and reported once.
  if (levelFailed) return;
  levelFailed = true;
  gameIsRunning = false;
  if (president && president->health) president->health->HideForever();
  if (wheels.empty()) wheels = Refs(scene().FindObjectsOfType<Wheel>());
  // Searches the scene by type instead of using listGuards, which holds just the guards found by
  // tag.
  for (Guard* guard : scene().FindObjectsOfType<Guard>()) {
    if (guard->health) guard->health->HideForever();
    guard->StopPoliceLight();
  }
  if (UIManager* ui = UIManager::instance.get()) ui->LevelFailed();
  LevelFinishedSdk("lose");
}

void GameManager::LevelFinishedSdk(const std::string& winOrLose) {
  if (!sdkManager) return;
  sdkManager->LevelEnded();
  sdkManager->SendEventOnFinish(winOrLose);
}

}  // namespace motorcade
