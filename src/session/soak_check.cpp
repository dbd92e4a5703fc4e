#include "session/soak_check.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "economy/wallet.h"
#include "engine/core/engine.h"
#include "flow/game_manager.h"
#include "session/game_session.h"
#include "session/upgrade_prices.h"

namespace motorcade {
namespace {

constexpr const char* kMaxLevelKey = "MaxLevelIndex";
constexpr const char* kWalletKey = "Money";
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0;
  uint64_t resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

SoakCheck::SoakCheck(GameSession& session) : session_(session) {
  WatchedStore& store = session_.store();
  startWallet_ = ledger_ = store.GetFloat(kWalletKey);
  lastMaxLevel_ = store.GetInt(kMaxLevelKey);
  for (std::size_t i = 0; i < kUpgradeKeys.size(); ++i) {
    startUpgrades_[i] = boughtUpgrades_[i] = checkedUpgrades_[i] = store.GetInt(kUpgradeKeys[i]);
  }
  listener_ = store.AddListener([this](std::string_view key, const StoredValue& value, bool done) {
    const auto* level = std::get_if<int32_t>(&value);
    if (!done || level == nullptr) return;
    for (std::size_t i = 0; i < kUpgradeKeys.size(); ++i) {
      if (key == kUpgradeKeys[i]) Purchased(static_cast<int>(i), *level);
    }
  });
}

SoakCheck::~SoakCheck() {
  session_.store().RemoveListener(listener_);
}

// Charges the rows between the level written before and the one written now. The panel writes
// the level first and the wallet right after, so the charge lands before the wallet moves.
void SoakCheck::Purchased(int upgrade, int32_t level) {
  int32_t& before = boughtUpgrades_[static_cast<std::size_t>(upgrade)];
  const std::optional<std::vector<int32_t>> prices = UpgradePrices(upgrade);
  for (int32_t row = std::max(before, 0); prices && row < level; ++row) {
    if (static_cast<std::size_t>(row) >= prices->size()) break;  // beyond the table: Check says
    const int32_t price = (*prices)[static_cast<std::size_t>(row)];
    ledger_ -= static_cast<float>(price);
    paid_ += price;
    ++rowsBought_;
  }
  before = level;
}

void SoakCheck::BeforeFrame() {
  GameManager* hub = GameManager::instance.get();
  hubBefore_ = hub;
  payBefore_ = hub != nullptr ? hub->increaseMoney : 0;
}

// A pickup pays the hub's rate as it stands in the frame's physics step. Everything that sets
// the rate runs before that step: a new level's hub applies the money upgrade in its start step,
// and a purchase comes with the frame's press. So the rate after the frame is the one paid,
// unless the frame ended in a scene load (a new hub, not yet started): then the rate before it.
void SoakCheck::Pickup() {
  const GameManager* hub = GameManager::instance.get();
  if (hub == nullptr) return;
  const float pay = hub == hubBefore_.get() ? hub->increaseMoney : payBefore_;
  ledger_ = WalletPlus(ledger_, pay);
  picked_ += pay;
  ++pickups_;
}

void SoakCheck::Fail(std::string what) {
  if (!violation_) violation_ = std::move(what);
}

void SoakCheck::Check(const std::string& when) {
  WatchedStore& store = session_.store();
  const int32_t maxLevel = store.GetInt(kMaxLevelKey);
  if (maxLevel < lastMaxLevel_) {
    Fail("MaxLevelIndex decreased from " + std::to_string(lastMaxLevel_) + " to " +
         std::to_string(maxLevel) + " " + when);
  }
  lastMaxLevel_ = maxLevel;

  const float wallet = store.GetFloat(kWalletKey);
  if (wallet != ledger_) {
    Fail("the wallet is " + Number(wallet) + " " + when + ", but the money picked up minus the " +
         "prices paid comes to " + Number(ledger_) + " (start " + Number(startWallet_) + ", +" +
         Number(picked_) + " from " + std::to_string(pickups_) + " pickups, -" + Number(paid_) +
         " for " + std::to_string(rowsBought_) + " upgrade rows)");
  }
  if (wallet < 0 && wallet < startWallet_) {
    Fail("the wallet is negative (" + Number(wallet) + ") " + when);
  }

  for (std::size_t i = 0; i < kUpgradeKeys.size(); ++i) {
    const int32_t level = store.GetInt(kUpgradeKeys[i]);
    if (level < checkedUpgrades_[i]) {
      Fail(std::string(kUpgradeKeys[i]) + " decreased from " + std::to_string(checkedUpgrades_[i]) +
           " to " + std::to_string(level) + " " + when);
    }
    checkedUpgrades_[i] = level;
    const std::optional<std::vector<int32_t>> prices = UpgradePrices(static_cast<int>(i));
    if (prices && level > 0 && static_cast<std::size_t>(level) > prices->size() &&
        level > startUpgrades_[i]) {
      Fail(std::string(kUpgradeKeys[i]) + " is " + std::to_string(level) + " " + when +
           ", beyond its table of " + std::to_string(prices->size()) + " rows");
    }
  }
}

void SoakCheck::LevelEnded(int levelsEnded, bool last) {
  Check("after level " + std::to_string(levelsEnded));
  if (levelsEnded == 10) residentAfter10_ = ResidentBytes();
  if (!last) return;
  residentAfterLast_ = ResidentBytes();
  if (levelsEnded >= kLongRun && residentAfter10_ > 0 &&
      static_cast<double>(residentAfterLast_) > 1.10 * static_cast<double>(residentAfter10_)) {
    Fail("resident memory grew from " + Number(static_cast<double>(residentAfter10_) / 1048576) +
         " MB after level 10 to " + Number(static_cast<double>(residentAfterLast_) / 1048576) +
         " MB after level " + std::to_string(levelsEnded) + " (more than 10 %)");
  }
}

void SoakCheck::RunEnded() {
  Check("at the end of the run");
}

}  // namespace motorcade
