#include "vehicles/wheel.h"

#include "flow/game_manager.h"

namespace motorcade {

void Wheel::SpinTheWheel() {
  // The wheel keeps the handle of its spin until StopTheWheels, also once the spin has ended with
  // its object's deactivation: until then it does not spin again.
  if (wheelSequence.Empty()) wheelSequence = StartSequence(IESpinTheWheel());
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
