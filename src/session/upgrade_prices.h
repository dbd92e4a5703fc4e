#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace motorcade {

// The store keys of the four upgrade levels, in the order of the upgrade tables: convoy speed,
// guard strength, president strength, money per pickup.
inline constexpr std::array<const char*, 4> kUpgradeKeys = {"Up_SpeedLevel", "Up_GuardLevel",
                                                            "Up_PresidentLevel", "Up_MoneyLevel"};
// The same upgrades as the run's events name them.
inline constexpr std::array<const char*, 4> kUpgradeNames = {"speed", "guard", "president",
                                                             "money"};

// The price of each row of upgrade `upgrade`'s table (in the order of kUpgradeKeys), read from
// the running level's hub; nothing when the level has no upgrade tables.
std::optional<std::vector<int32_t>> UpgradePrices(int upgrade);

}  // namespace motorcade
