#include "hud/ui_manager.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void UIManager::MoneyControl() {}
void UIManager::IncreaseMoney(float /*increaseCount*/) {}
float UIManager::GetLevelProgress() {
  return 0;
}
void UIManager::LevelFailed() {}
void UIManager::LevelSuccess(float /*waitTime*/) {}
void UIManager::ShowAchievement(const Ref<Image>& /*achievement*/) {}
void UIManager::StartTutorial(GameObject& /*tutorial*/) {}
void UIManager::StopTutorial(GameObject& /*tutorial*/) {}
void UIManager::OnCreate() {}
void UIManager::OnStart() {}
void UIManager::OnFrame() {}
void UIManager::SetProggress() {}
Sequence UIManager::ShowMenu(Ref<GameObject> /*menu*/, std::string /*animName*/, float /*time*/) {
  co_return;
}
}  // namespace motorcade
