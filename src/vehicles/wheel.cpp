#include "vehicles/wheel.h"

#include "flow/game_manager.h"

namespace motorcade {

void Wheel::SpinTheWheel() {
  // A spin that ended with its object's deactivation counts as none, so the wheel can spin again.
  if (!wheelSequence.Running()) wheelSequence = StartSequence(IESpinTheWheel());
}

void Wheel::StopTheWheels() {
  wheelSequence.Stop();
  wheelSequence = {};
}

void Wheel::RotateWheel(Quat rot) {
  transform().SetLocalRotation(rot);
}

Sequence Wheel::IESpinTheWheel() {
  // Degrees per frame, read afresh each frame so upgrades to the convoy speed show at once.
  for (;;) {
    if (const GameManager* gm = GameManager::instance.get()) {
      transform().RotateLocal(Vec3::Right(), gm->wheelSpeed * gm->convoySpeed);
    }
    co_await NextFrame{};
  }
}

}  // namespace motorcade
