#include "effects/light_manager.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void LightManager::OnCreate() {}
void LightManager::OnStart() {}
void LightManager::OnFrame() {}
void CopLight::OnStart() {}
Sequence CopLight::Flashing() {
  co_return;
}
Sequence PoliceSpotlight::LightOn() {
  co_return;
}
void PoliceSpotlight::OnStart() {}
}  // namespace motorcade
