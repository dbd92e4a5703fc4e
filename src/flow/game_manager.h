#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_types.h"
#include "engine/scene/component.h"

namespace motorcade {

class CameraController;
class Guard;
class GuardPos;
class President;
class Protestor;
class SdkManager;
class UpgradeManager;
class Wheel;

// The level's state hub: tuning values, the level's key objects and lists, and the three turning
// points of a level (start of driving, win, loss). Reached through `instance`.
class GameManager : public Component {
 public:
  // The global instance: claimed at creation when no live one is recorded.
  static inline Ref<GameManager> instance;

  bool gameIsRunning = true;       // the level is live: cars move, guards follow, timers tick
  float convoySpeed = 10;          // units per second; also the recovery target and wheel factor
  float rotSpeed = 0.1f;           // steering factor of the president
  float protestorFielOfView = 10;  // units at which protestors notice the president
  float protestorSpeed = 5;        // protestors' running speed, units per second
  bool levelSuccess = false;
  bool levelFailed = false;
  int32_t guardMaxCrash = 5;       // base number of hits a guard takes
  int32_t guardHeathBarWidth = 5;  // width of the guards' health bars, UI units
  float increaseMoney = 5;         // money added per pickup
  bool tapToContinue = false;      // a tap now loads the next level
  Ref<President> president;
  float wheelSpeed = 1.5f;         // wheel spin factor (degrees per frame per convoy speed unit)
  Ref<GameObject> guardPositions;  // the object whose children are the formation slots
  std::vector<Ref<GuardPos>> listGuardPos;  // free formation slots
  std::vector<Ref<Protestor>> listProtestors;
  std::vector<Ref<Guard>> listGuards;  // the convoy's guards
  std::vector<Ref<GameObject>> finishAnimationWayPoints;
  Ref<GameObject> finishTrigger;
  std::shared_ptr<UpgradeManager> upgradeManager;  // the shared upgrade asset (authored)
  Ref<SdkManager> sdkManager;                      // the analytics reporter (authored)
  std::vector<Ref<Wheel>> wheels;
  Ref<Camera> cam;

  void GameStarted();
  void LevelSuccess();
  void LevelFailed();
  void LevelFinishedSdk(const std::string& winOrLose);
  void FindGuardPositions();
  void FindGuards();
  void FinishAnimationDefine();
  // Keeps `angle` (degrees) inside [min, max], trying one full turn first.
  static float ClampAngle(float angle, float min, float max);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void FindProtestors();
  Sequence CamFocusedCanMove();
};

}  // namespace motorcade
