#include "vehicles/car.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void Car::SetHealth() {}
Sequence Car::SpeedUp() {
  co_return;
}
Sequence Car::CrashedProtestor() {
  co_return;
}
void Car::PlayCrashParticle() {}
void Car::PlayPoliceLight() {}
void Car::StopPoliceLight() {}
}  // namespace motorcade
