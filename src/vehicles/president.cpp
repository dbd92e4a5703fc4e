/*
 * Drives the escorted car while the level runs, counts its hits and moves it along the finish path
 * after a win. A driving frame moves the car, applies steering, clamps the heading and then deals
 * with solids. Trigger contacts raise crashCount, and reaching maxCrash wrecks the car, which sets
 * isCrashed and so ends the driving. isMoving, refreshed every frame, decides whether touching a
 * protestor counts as a hit.
 */
#include "vehicles/president.h"

#include "effects/knock_buzz.h"
#include "effects/sound_effects.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "hazards/protestor.h"
#include "hud/ui_manager.h"
#include "vehicles/guard.h"
#include "vehicles/heading.h"
#include "vehicles/health.h"

namespace motorcade {

namespace {

constexpr float kFinishSpeed = 5;         // units per second along the finish path
constexpr float kFinishTurnSpeed = 30;    // degrees per second along the finish path
constexpr float kWayPointReached = 0.1f;  // units
constexpr float kMaxHeading = 60;         // degrees either side of world +z

}  // namespace

void President::OnCreate() {
  health = GetComponentInChildren<Health>();
}

void President::OnStart() {
  SetHealth();
}

void President::OnFrame() {
  GameManager* gm = GameManager::instance.get();
  if (!InputManager::IsMoving() || gm == nullptr || !gm->gameIsRunning || isCrashed) {
    isMoving = false;
    return;
  }
  isMoving = true;
  const float dt = engine().time().deltaTime();
  const Vec3 from = transform().position();
  // Moves along the heading left by the previous frame; steering below takes effect on the next
  // move.
  transform().SetPosition(from + transform().forward() * gm->convoySpeed * dt);

  if (InputManager::IsTouching()) {
    const Input& input = engine().input();
    if (input.TouchCount() == 0) {
      // A mouse: the axis is already a per-frame movement, hence the second frame time.
      transform().RotateWorld(Vec3::Up(), input.Axis("Mouse X") * 1000 * dt * dt * gm->rotSpeed);
    } else if (const Touch& touch = input.GetTouch(0); touch.phase == TouchPhase::Moved) {
      transform().RotateWorld(Vec3::Up(), gm->rotSpeed * dt * touch.deltaPosition.x);
    }
    const Vec3 e = transform().eulerAngles();
    transform().SetEulerAngles({e.x, GameManager::ClampAngle(e.y, -kMaxHeading, kMaxHeading), e.z});
  }
  // Needs the position from before this frame's move, so it runs after both move and turn.
  StayOutOfSolids(from);

  // Reached only in driving frames. The flag is set even without a HUD, so the toast is requested
  // at most once.
  if (gm->listGuards.empty() && !achievementOne) {
    if (UIManager* ui = UIManager::instance.get()) ui->ShowAchievement(ui->watchOut);
    achievementOne = true;
  }
}

void President::OnTriggerBegin(Collider& other) {
  GameObject& hit = other.gameObject();
  if (hit.CompareTag("Protestor") && isMoving) {
    ++crashCount;
    SetHealth();
    Buzz(Knock::PresidentHit);
    // Equality makes the wreck fire once: with maxCrash 3 the third hit wrecks, while a fourth
    // only raises the count.
    if (crashCount == maxCrash) {
      // The protestor that wrecks the car stays standing.
      Wreck();
    } else if (!isCrashed) {
      if (auto* protestor = hit.GetComponent<Protestor>()) {
        protestor->ToggleRagdoll(true);
        protestor->canFollow = false;
      }
    }
  } else if (hit.CompareTag("Guard")) {
    const auto* guard = hit.GetComponent<Guard>();
    // Only a wrecked guard does damage, and it does so even while this car stands still.
    if (guard == nullptr || !guard->isCrashed) return;
    ++crashCount;
    SetHealth();
    Buzz(Knock::PresidentHit);
    if (crashCount == maxCrash) Wreck();
  }
}

void President::Wreck() {
  isCrashed = true;
  SoundEffects::Play(SoundEffects::Cue::Wreck);
  if (health) health->HideForever();
  if (GameManager* gm = GameManager::instance.get()) gm->LevelFailed();
}

Sequence President::FinishAnimation() {
  // Run by the hub, so this car may go while the path is driven.
  const Ref<President> self(this);
  const Ref<GameManager> hub = GameManager::instance;
  const std::size_t pointCount = hub ? hub->finishAnimationWayPoints.size() : 0;
  std::size_t pointNow = 0;
  if (health) health->HideForever();
  // Both references are checked again after each wait, before any member is touched.
  while (self && hub && pointNow < pointCount) {
    const float dt = engine().time().deltaTime();
    const Ref<GameObject>& wayPoint = hub->finishAnimationWayPoints[pointNow];
    if (!wayPoint) {  // a way point that has gone counts as passed
      ++pointNow;
      co_await NextFrame{};
      continue;
    }
    const Vec3 target = wayPoint->transform().position();
    Transform& car = transform();
    car.SetPosition(MoveTowards(car.position(), target, kFinishSpeed * dt));
    // The direction is taken after the move: a car that has landed exactly on the point gets a
    // zero vector and keeps its heading.
    car.SetRotation(TurnTowards(car.rotation(), target - car.position(), kFinishTurnSpeed * dt));
    if (Distance(car.position(), target) <= kWayPointReached) ++pointNow;
    co_await NextFrame{};
  }
}

void President::SetHealthBarWidth() {
  if (!health) return;
  if (auto* rect = health->GetComponent<RectTransform>()) {
    rect->size = {static_cast<float>(healthBarWidth), 20};
  }
}

}  // namespace motorcade
