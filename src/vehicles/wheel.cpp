#include "vehicles/wheel.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void Wheel::SpinTheWheel() {}
void Wheel::StopTheWheels() {}
void Wheel::RotateWheel(Quat /*rot*/) {}
Sequence Wheel::IESpinTheWheel() {
  co_return;
}
}  // namespace motorcade
