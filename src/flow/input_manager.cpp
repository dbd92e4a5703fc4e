#include "flow/input_manager.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void InputManager::OnCreate() {}
void InputManager::OnFrame() {}
bool ExtraCanvasManagement::IsUIObject() {
  return false;
}
}  // namespace motorcade
