#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace motorcade {

class Car;
class ClipPlayer;
class Engine;
class GameObject;
class GuardArea;

// Something that happened in a level, as the run prints it.
struct RunEvent {
  uint64_t frame = 0;
  double time = 0;  // game time, seconds
  // level_start, level_end, purchase, hit, wreck, pickup, recruit, toast, menu, log
  std::string type;
  nlohmann::ordered_json data;
};

// The outcome of one level of a run.
struct LevelSummary {
  int buildIndex = -1;
  std::string label;        // the level label as shown ("Level 3")
  std::string result;       // "win", "lose" or "unfinished"
  double seconds = 0;       // game time from the level's start to its end
  float moneyPicked = 0;    // money added to the wallet by pickups in this level
  int upgradesBought = 0;   // upgrade rows bought before the first press
  int32_t moneySpent = 0;   // their prices
  int guardsRecruited = 0;  // parked guards that joined the convoy
  int guardsLost = 0;       // guards wrecked
  int guardsLeft = 0;       // convoy guards not wrecked at the end
  // Hits taken per car, as the car counted them (a crash wall's wreck counts all it took). Cars
  // are named by their object's name, with "#2", "#3" for the second and third of a name.
  std::map<std::string, int> hits;
};

// Watches the running game after every frame and reports what changed: level starts and ends,
// purchases, hits, wrecks, pickups, recruitment, toasts, menus and debug-log lines. It reads the
// scene only; it changes nothing.
class RunObserver {
 public:
  using Sink = std::function<void(const RunEvent&)>;

  RunObserver(Engine& engine, Sink sink);

  // Call after every Engine::Step.
  void AfterFrame();
  // Levels that have ended so far (win or lose), oldest first.
  [[nodiscard]] const std::vector<LevelSummary>& finished() const { return finished_; }
  // The level being played, if it has not ended.
  [[nodiscard]] const LevelSummary* current() const { return ended_ ? nullptr : &current_; }
  [[nodiscard]] int levelsEnded() const { return static_cast<int>(finished_.size()); }
  // Fraction of the level's progress bar, 0..1 (for the terminal's progress bar).
  [[nodiscard]] float progress() const;

 private:
  struct CarState {
    Ref<Car> car;
    std::string name;  // unique in the level: the object's name, "#2" on for a repeated name
    int crashCount = 0;
    bool crashed = false;
  };
  struct Watched {
    Ref<GameObject> object;
    std::string name;
    bool state = false;
  };

  void Emit(const std::string& type, nlohmann::ordered_json data);
  void StartLevel();
  void TrackCars();
  void TrackPurchases(float wallet);

  Engine& engine_;
  Sink sink_;
  int sceneSerial_ = -1;
  bool ended_ = true;
  double levelStart_ = 0;
  float lastWallet_ = 0;
  LevelSummary current_;
  std::vector<LevelSummary> finished_;
  std::vector<CarState> cars_;
  std::array<int32_t, 4> upgradeLevels_{};  // as the store held them after the last frame
  std::vector<Watched> pickups_;            // money pickups: state = active
  std::vector<std::pair<Ref<GuardArea>, bool>> areas_;
  std::vector<std::pair<Watched, Ref<ClipPlayer>>> toasts_;  // state = playing
  std::vector<Watched> menus_;                               // state = active
};

}  // namespace motorcade
