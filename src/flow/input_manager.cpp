#include "flow/input_manager.h"

#include "economy/upgrade_manager.h"
#include "engine/core/engine.h"
#include "engine/ui/event_system.h"
#include "flow/game_manager.h"
#include "vehicles/guard_manager.h"

namespace motorcade {

void InputManager::OnCreate() {
  // The flags outlive the scene: a new level starts parked.
  isMoving = false;
  isTouching = false;
}

void InputManager::OnFrame() {
  const Input& input = engine().input();
  if (input.PointerPressed() && !ExtraCanvasManagement::IsUIObject() &&
      !ExtraCanvasManagement::IsPressOnUI()) {
    if (isFirstTouch) {
      isFirstTouch = false;
      // The level starts before the flags change, so the start sees the convoy still parked.
      if (GameManager* gm = GameManager::instance.get()) {
        gm->GameStarted();
        if (gm->upgradeManager) gm->upgradeManager->HideUpgradeUI();
      }
      GuardManager::FindPositionsForGuards();
    }
    isTouching = true;
    isMoving = true;
  } else if (input.PointerReleased()) {
    isTouching = false;
  }
}

bool ExtraCanvasManagement::IsUIObject() {
  return EventSystem::AnySelected();
}

bool ExtraCanvasManagement::IsPressOnUI() {
  return EventSystem::PressOnWidget();
}

}  // namespace motorcade
