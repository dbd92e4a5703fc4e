#pragma once

#include <vector>

#include "effects/sound_effects.h"
#include "engine/engine_types.h"
#include "engine/scene/component.h"

namespace motorcade {

// The HUD of a level: level and money labels, progress bar, result menus, toasts and tutorials,
// and the level progression over the persisted counters. Reached through `instance`.
class UIManager : public Component {
 public:
  static inline Ref<UIManager> instance;

  bool useStoredProgress = false;  // scene 0 forwards the player to the stored level
  Ref<GameObject> menuFailed;      // carries a clip "LevelFailed"
  Ref<GameObject> menuSuccess;     // carries a clip "LevelSuccess"
  Ref<Text> textLevel;
  Ref<Text> moneyCount;
  Ref<Image> hangOn, damaged, undamaged, safe, perfect, watchOut;          // toasts
  Ref<Image> UpgradeSpeed, UpgradeGuards, UpgradePresident, UpgradeMoney;  // upgrade buttons
  Ref<GameObject> swipeToMove;                                             // the swipe hint
  std::vector<Ref<GameObject>> tutorials;
  Ref<Slider> progressSlider;

  // Level progression over "MaxLevelIndex" and "LevelNowIndex".
  void StoredProgressControl();
  void NextLevelControl();
  static void RandomLevel();

  void MoneyControl();
  void IncreaseMoney(float increaseCount);
  // Remaining distance to the finish as a percentage of the level's distance.
  float GetLevelProgress();
  void LevelFailed();
  void LevelSuccess(float waitTime);
  void ShowAchievement(const Ref<Image>& achievement);
  void StartTutorial(GameObject& tutorial);
  void StopTutorial(GameObject& tutorial);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void SetProggress();
  // After `time` seconds: shows the menu, plays its clip `animName` and its sound.
  Sequence ShowMenu(Ref<GameObject> menu, std::string animName, float time,
                    SoundEffects::Cue sound);

  float distance = 0;  // the level distance, units
};

}  // namespace motorcade
