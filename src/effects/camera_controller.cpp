#include "effects/camera_controller.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void CameraController::StartFocusPresidentCar() {}
void CameraController::OnStart() {}
void CameraController::OnLateFrame() {}
void CameraController::FollowPlayer(GameObject& /*player*/, float /*spd*/, bool /*useLerp*/) {}
Sequence CameraController::LookPresident() {
  co_return;
}
Sequence CameraController::FocusPresidentCar() {
  co_return;
}
}  // namespace motorcade
