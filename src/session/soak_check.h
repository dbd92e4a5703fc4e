#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/ref.h"

namespace motorcade {

class GameManager;
class GameSession;

// Resident memory of the program now, in bytes (/proc/self/statm); 0 where it cannot be read.
uint64_t ResidentBytes();

// What a long run must keep, checked after every level of a headless run:
// - "MaxLevelIndex" never decreases;
// - the wallet equals its starting value plus every pickup's pay minus every row's price, summed
//   as the game sums them (the same float additions and subtractions in the same order), and is
//   never negative;
// - every upgrade level only grows and never exceeds its table;
// - from 100 levels on, resident memory after the last level is at most 10 % above the figure
//   after level 10.
// A store that was already outside these bounds when the run began (edited by hand) is judged
// against its own starting values: a negative wallet must not fall further, a level beyond its
// table must not grow. The first violation is kept, in words that name it.
class SoakCheck {
 public:
  // Reads the starting values and follows the session store's writes until destroyed.
  explicit SoakCheck(GameSession& session);
  ~SoakCheck();
  SoakCheck(const SoakCheck&) = delete;
  SoakCheck& operator=(const SoakCheck&) = delete;

  // Call before every frame.
  void BeforeFrame();
  // A money pickup, reported after the frame it happened in.
  void Pickup();
  // The `levelsEnded`-th level has ended; `last` when the run stops after it.
  void LevelEnded(int levelsEnded, bool last);
  // The run's last frame has been played (the result menu may follow the last level).
  void RunEnded();

  [[nodiscard]] const std::optional<std::string>& violation() const { return violation_; }
  [[nodiscard]] uint64_t residentAfterLevel10() const { return residentAfter10_; }
  [[nodiscard]] uint64_t residentAfterLastLevel() const { return residentAfterLast_; }

  // Levels from which the memory bound applies.
  static constexpr int kLongRun = 100;

 private:
  void Check(const std::string& when);
  void Fail(std::string what);
  void Purchased(int upgrade, int32_t level);

  GameSession& session_;
  int listener_ = 0;
  float ledger_ = 0;  // the wallet as pickups and prices make it
  float startWallet_ = 0;
  double picked_ = 0;  // for the message: pay summed, pickups, prices summed, rows bought
  int pickups_ = 0;
  Ref<GameManager> hubBefore_;  // the hub of the scene the frame began in
  float payBefore_ = 0;         // its pay per pickup before the frame
  double paid_ = 0;
  int rowsBought_ = 0;
  int32_t lastMaxLevel_ = 0;
  std::array<int32_t, 4> startUpgrades_{};
  std::array<int32_t, 4> boughtUpgrades_{};   // as the purchases' writes left them
  std::array<int32_t, 4> checkedUpgrades_{};  // as the last check read them
  uint64_t residentAfter10_ = 0;
  uint64_t residentAfterLast_ = 0;
  std::optional<std::string> violation_;
};

}  // namespace motorcade
