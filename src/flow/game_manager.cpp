#include "flow/game_manager.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void GameManager::GameStarted() {}
void GameManager::LevelSuccess() {}
void GameManager::LevelFailed() {}
void GameManager::LevelFinishedSdk(const std::string& /*winOrLose*/) {}
void GameManager::FindGuardPositions() {}
void GameManager::FindGuards() {}
void GameManager::FinishAnimationDefine() {}
float GameManager::ClampAngle(float /*angle*/, float /*min*/, float /*max*/) {
  return 0;
}
void GameManager::OnCreate() {}
void GameManager::OnStart() {}
void GameManager::OnFrame() {}
void GameManager::FindProtestors() {}
Sequence GameManager::CamFocusedCanMove() {
  co_return;
}
}  // namespace motorcade
