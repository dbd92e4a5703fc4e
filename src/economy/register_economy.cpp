/*
 * Ties the asset kind's name to a loader lambda that runs UpgradeManager::Read and returns the
 * object as const.
 */
#include "economy/register_economy.h"

#include "economy/upgrade_manager.h"
#include "engine/content/asset_registry.h"

namespace motorcade {

void RegisterEconomyAssets(AssetRegistry& assets) {
  assets.Add<UpgradeManager>("UpgradeManager", [](const nlohmann::json& doc, FieldReader& reader) {
    return std::shared_ptr<const UpgradeManager>(UpgradeManager::Read(doc, reader));
  });
}

}  // namespace motorcade
