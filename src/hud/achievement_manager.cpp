#include "hud/achievement_manager.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void AchievementManager::NewGuard() {}
void AchievementManager::OnFrame() {}
void AchievementManager::NoDamage() {}
void AchievementManager::FewGuards() {}
void AchievementManager::NoLostLongTime() {}
void AchievementManager::PresidentDamagedContinues() {}
}  // namespace motorcade
