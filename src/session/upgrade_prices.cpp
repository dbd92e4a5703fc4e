/*
 * Copies the money column of one upgrade table from the running level's hub, top row first. A
 * missing hub or manager gives nullopt, while a table without rows gives an empty vector.
 */
#include "session/upgrade_prices.h"

#include "economy/upgrade_manager.h"
#include "flow/game_manager.h"

namespace motorcade {

std::optional<std::vector<int32_t>> UpgradePrices(int upgrade) {
  const GameManager* hub = GameManager::instance.get();
  if (hub == nullptr || !hub->upgradeManager) return std::nullopt;
  const UpgradeManager& m = *hub->upgradeManager;
  std::vector<int32_t> prices;
  const auto column = [&prices](const auto& table) {
    for (const auto& row : table) prices.push_back(row.money);
  };
  switch (upgrade) {
    case 0:
      column(m.speedLevels);
      break;
    case 1:
      column(m.guardLevels);
      break;
    case 2:
      column(m.presidentLevels);
      break;
    default:
      // Index 3 lands here, and so does any value outside 0 to 2.
      column(m.moneyLevels);
  }
  return prices;
}

}  // namespace motorcade
