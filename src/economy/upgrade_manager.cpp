#include "economy/upgrade_manager.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void UpgradeManager::Upgrade(Upgrades /*upgrades*/) {}
void UpgradeManager::SetGameValues(bool /*isGuardUpgrading*/) {}
void UpgradeManager::SetUIValues() {}
void UpgradeManager::HideUpgradeUI() {}
void UpgradeManager::SetNewGuards(int /*levelIndex*/, bool /*isUpgrading*/) {}
void UpgradeManager::SetNewPresident(int /*levelIndex*/) {}
}  // namespace motorcade
