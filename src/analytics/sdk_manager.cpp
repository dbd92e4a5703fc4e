#include "analytics/sdk_manager.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void SdkManager::LevelEnded() {}
void SdkManager::SendEventOnFinish(const std::string& /*loseOrWin*/) {}
float SdkManager::GetLevelProgress(const std::string& /*loseOrWin*/) {
  return 0;
}
void SdkManager::OnStart() {}
void SdkManager::OnFrame() {}
void SdkManager::SendEventOnStart() {}
void SdkManager::InitCallback() {}
void SdkManager::OnVisibilityChanged(bool /*isGameShown*/) {}
}  // namespace motorcade
