#include "vehicles/car.h"

#include "effects/particle_manager.h"
#include "engine/animation/clip_player.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "flow/game_manager.h"
#include "vehicles/health.h"

namespace motorcade {

void Car::SetHealth() {
  Health* bar = health.get();
  if (bar == nullptr) return;
  // A car authored without a hit limit has nothing left to lose: its bar shows empty.
  const float shown =
      maxCrash > 0
          ? 1 - ((static_cast<float>(crashCount) * 100) / static_cast<float>(maxCrash)) / 100
          : 0.0f;
  auto* slider = bar->GetComponent<Slider>();
  if (slider == nullptr) return;
  slider->SetValue(shown);
  const float v = slider->value();
  // The bar's own start step may not have run yet.
  if (!bar->fill) bar->fill = Health::ChildImage(bar->gameObject(), 1);
  if (bar->fill) bar->fill->color = Color{1 - v, v, 0, 1};
}

Sequence Car::SpeedUp() {
  // Per frame, not per second: a hit car regains 0.1 of speed every frame.
  while (GameManager::instance && GameManager::instance->convoySpeed > speedNow) {
    speedNow += 0.1f;
    co_await NextFrame{};
  }
}

Sequence Car::CrashedProtestor() {
  const int randCrashCount = engine().random().Range(20, 60);
  // 2 degrees per frame until the yaw reaches the drawn bound; a car already past it (a yaw
  // near 360 after a left turn) is wrecked at once. The yaw read back from the rotation after a
  // run of turns lies a few millionths of a degree off (27.9999962 for 28): within the tolerance
  // it counts as reached, so that a bound on the 2-degree grid costs no extra turn.
  constexpr float kYawReadBack = 1e-3f;  // degrees
  while (transform().eulerAngles().y < static_cast<float>(randCrashCount) - kYawReadBack) {
    transform().RotateLocal(Vec3::Up(), 2);
    co_await NextFrame{};
  }
  crashCount = maxCrash;
  if (health) health->HideForever();
  isCrashed = true;
  StopPoliceLight();
}

void Car::PlayCrashParticle() {
  ParticleManager* particles = ParticleManager::instance.get();
  if (particles == nullptr) return;
  // One unit ahead of and one unit above the car's origin, riding along with it.
  const Vec3 at = transform().position() + transform().forward() + Vec3::Up();
  particles->CreateAndPlay(particles->crashSmoke, &gameObject(), at, true);
}

void Car::StayOutOfSolids(Vec3 from) {
  Collider* body = solid_.get();
  if (body == nullptr) {
    body = GetComponent<Collider>();
    if (body == nullptr) return;
    solid_ = body;
  }
  const Vec3 push = body->SolidPushOut(transform().position() - from);
  if (push != Vec3{}) transform().SetPosition(transform().position() + push);
}

void Car::PlayPoliceLight() {
  if (animSpotLight) animSpotLight->Play();
}

void Car::StopPoliceLight() {
  if (animSpotLight) animSpotLight->Stop();
}

}  // namespace motorcade
