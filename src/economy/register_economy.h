#pragma once

namespace motorcade {

class AssetRegistry;

// Registers the upgrade tables as an asset kind ("UpgradeManager", content/upgrades.json).
void RegisterEconomyAssets(AssetRegistry& assets);

}  // namespace motorcade
