/*
 * Connects the names used in scene files to the members of the hub and the touch input, so their
 * values can be authored per level.
 */
#include "flow/register_hub.h"

#include "analytics/sdk_manager.h"
#include "economy/upgrade_manager.h"
#include "engine/core/component_registry.h"
#include "engine/render/camera.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "hazards/protestor.h"
#include "vehicles/guard.h"
#include "vehicles/guard_pos.h"
#include "vehicles/president.h"
#include "vehicles/wheel.h"

namespace motorcade {

void RegisterHubComponents(ComponentRegistry& registry) {
  // Each string is a name of its own beside the member pointer, so renaming a member must leave
  // the string alone or stored scenes no longer match it. OnCreate and OnStart refill the guard,
  // slot and protestor lists, while upgradeManager and sdkManager are not looked up by the hub and
  // depend on these fields.
  registry.Add<GameManager>("GameManager")
      .Field("gameIsRunning", &GameManager::gameIsRunning)
      .Field("convoySpeed", &GameManager::convoySpeed)
      .Field("rotSpeed", &GameManager::rotSpeed)
      .Field("protestorFielOfView", &GameManager::protestorFielOfView)
      .Field("protestorSpeed", &GameManager::protestorSpeed)
      .Field("levelSuccess", &GameManager::levelSuccess)
      .Field("levelFailed", &GameManager::levelFailed)
      .Field("guardMaxCrash", &GameManager::guardMaxCrash)
      .Field("guardHeathBarWidth", &GameManager::guardHeathBarWidth)
      .Field("increaseMoney", &GameManager::increaseMoney)
      .Field("tapToContinue", &GameManager::tapToContinue)
      .Field("president", &GameManager::president)
      .Field("wheelSpeed", &GameManager::wheelSpeed)
      .Field("guardPositions", &GameManager::guardPositions)
      .Field("listGuardPos", &GameManager::listGuardPos)
      .Field("listProtestors", &GameManager::listProtestors)
      .Field("listGuards", &GameManager::listGuards)
      .Field("finishAnimationWayPoints", &GameManager::finishAnimationWayPoints)
      .Field("finishTrigger", &GameManager::finishTrigger)
      .Field("upgradeManager", &GameManager::upgradeManager)
      .Field("sdkManager", &GameManager::sdkManager)
      .Field("wheels", &GameManager::wheels)
      .Field("cam", &GameManager::cam);
  // isTouching and isMoving are static and reset in OnCreate, so they are not fields. A stored
  // false for isFirstTouch would keep presses from starting the level.
  registry.Add<InputManager>("InputManager").Field("isFirstTouch", &InputManager::isFirstTouch);
}

}  // namespace motorcade
