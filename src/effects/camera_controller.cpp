#include "effects/camera_controller.h"

#include "engine/core/engine.h"
#include "engine/math/angles.h"
#include "engine/render/camera.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "vehicles/president.h"

namespace motorcade {

namespace {

// The president of the live hub, or nullptr while there is none.
President* HubPresident() {
  GameManager* hub = GameManager::instance.get();
  return hub != nullptr ? hub->president.get() : nullptr;
}

// Fixed viewpoint of the overview while the player shops, relative to the president's car:
// behind it on the right and above its roof, far enough back that the whole car shows on a
// portrait screen, looking down at it across the rear quarter (the guard on its right stands
// beyond it, not in front of the camera).
constexpr Vec3 kOverviewOffset{7.0f, 3.6f, -7.6f};
constexpr float kOverviewHeading = -46;    // degrees, absolute
constexpr float kOverviewPitch = 15;       // degrees down
constexpr float kOverviewWait = 1.5f;      // seconds before the overview starts easing
constexpr float kOverviewEase = 5;         // share of the remaining distance per second
constexpr float kOverviewTurn = 3;         // lerp factor per second
constexpr float kOverviewArrival = 0.05f;  // units, and degrees for the rotation
constexpr float kFocusSpeed = 40;          // units per second
constexpr float kFocusTurn = 15;           // lerp factor per second
constexpr float kFocusArrival = 0.001f;    // units
constexpr float kFocusPitchLess = 2;       // degrees below the chase pitch while focusing

}  // namespace

void CameraController::OnStart() {
  cam = GetComponent<Camera>();
  if (President* president = HubPresident()) target = &president->gameObject();
  StartSequence(LookPresident());
  canFollow = true;
}

Sequence CameraController::LookPresident() {
  President* president = HubPresident();
  if (president == nullptr) co_return;
  const Vec3 goPos = president->transform().position() + kOverviewOffset;
  const Quat overview = Quat::Euler(kOverviewPitch, kOverviewHeading, 0);
  co_await WaitSeconds{kOverviewWait};

  Transform& rig = transform();
  while (Distance(goPos, rig.position()) > kOverviewArrival &&
         Angle(overview, rig.rotation()) > kOverviewArrival && !InputManager::IsMoving()) {
    const float dt = engine().time().deltaTime();
    rig.SetPosition(rig.position() + (goPos - rig.position()) * Clamp01(kOverviewEase * dt));
    rig.SetRotation(Lerp(rig.rotation(), overview, kOverviewTurn * dt));
    co_await NextFrame{};
  }
}

void CameraController::StartFocusPresidentCar() {
  StartSequence(FocusPresidentCar());
}

Sequence CameraController::FocusPresidentCar() {
  President* president = HubPresident();
  if (president == nullptr || !target) co_return;
  // The move aims at the offset as the target was turned at the start press, while the arrival
  // test uses the unturned offset: both agree only for a car facing the level's forward axis.
  Vec3 goPos = president->transform().position() + posOffset;
  const Vec3 rotatedOffset = target->transform().rotation() * posOffset;

  Transform& rig = transform();
  while (Distance(goPos, rig.position()) > kFocusArrival) {
    const Quat goal = Quat::Euler(rotOffset.x - kFocusPitchLess, 0, 0);
    president = HubPresident();
    if (president == nullptr || !target) co_return;
    goPos = president->transform().position() + posOffset;
    const float dt = engine().time().deltaTime();
    rig.SetPosition(MoveTowards(rig.position(), target->transform().position() + rotatedOffset,
                                kFocusSpeed * dt));
    rig.SetRotation(Lerp(rig.rotation(), goal, kFocusTurn * dt));
    co_await NextFrame{};
  }
  isFocusedPresident = true;
}

void CameraController::OnLateFrame() {
  if (!InputManager::IsMoving() || !isFocusedPresident) return;
  const President* president = HubPresident();
  if (president == nullptr || president->isCrashed || !target) return;
  FollowPlayer(*target, 0, false);
}

void CameraController::FollowPlayer(GameObject& player, float /*spd*/, bool /*useLerp*/) {
  realRotOffset = Quat::Euler(rotOffset);
  const Quat q = player.transform().rotation();
  transform().SetPosition(player.transform().position() + q * posOffset);
  // Only the x part of the tilt is added to the car's rotation, and the car's w is kept, so the
  // pitch comes out a little below rotOffset.x (2 * atan(sin(x / 2))); the roll is dropped.
  const Quat tilted = Quat{q.x + realRotOffset.x, q.y, 0, q.w}.Normalized();
  const Vec3 euler = tilted.EulerAngles();
  transform().SetRotation(Quat::Euler(euler.x, euler.y, 0));
}

}  // namespace motorcade
