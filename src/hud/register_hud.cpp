/*
 * Makes the HUD and the achievement toasts available to scene files, pairing their authored
 * members with field names.
 */
#include "hud/register_hud.h"

#include "engine/animation/clip_player.h"
#include "engine/core/component_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "hud/achievement_manager.h"
#include "hud/ui_manager.h"

namespace motorcade {

void RegisterHudComponents(ComponentRegistry& registry) {
  // The private distance is absent because OnStart measures it from the scene, and instance
  // because OnCreate sets it.
  registry.Add<UIManager>("UIManager")
      .Field("useStoredProgress", &UIManager::useStoredProgress)
      .Field("menuFailed", &UIManager::menuFailed)
      .Field("menuSuccess", &UIManager::menuSuccess)
      .Field("textLevel", &UIManager::textLevel)
      .Field("moneyCount", &UIManager::moneyCount)
      .Field("hangOn", &UIManager::hangOn)
      .Field("damaged", &UIManager::damaged)
      .Field("undamaged", &UIManager::undamaged)
      .Field("safe", &UIManager::safe)
      .Field("perfect", &UIManager::perfect)
      .Field("watchOut", &UIManager::watchOut)
      .Field("UpgradeSpeed", &UIManager::UpgradeSpeed)
      .Field("UpgradeGuards", &UIManager::UpgradeGuards)
      .Field("UpgradePresident", &UIManager::UpgradePresident)
      .Field("UpgradeMoney", &UIManager::UpgradeMoney)
      .Field("swipeToMove", &UIManager::swipeToMove)
      .Field("tutorials", &UIManager::tutorials)
      .Field("progressSlider", &UIManager::progressSlider);
  // The two static counters are shared by the whole program, so they are not fields of a
  // component. The first two fields default to 0 and need authored values: with 2 and 10, the
  // toast shows after ten seconds in total with at most two guards, as the timer pauses rather
  // than resets.
  registry.Add<AchievementManager>("AchievementManager")
      .Field("fewGuardsCount", &AchievementManager::fewGuardsCount)
      .Field("fewGuardsCertainTime", &AchievementManager::fewGuardsCertainTime)
      .Field("noDamageCertainTime", &AchievementManager::noDamageCertainTime)
      .Field("noLostGuardsCertainTime", &AchievementManager::noLostGuardsCertainTime)
      .Field("presidentDamagedCertainTime", &AchievementManager::presidentDamagedCertainTime);
}

}  // namespace motorcade
