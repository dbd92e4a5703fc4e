#include "flow/open_scene.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void OpenScene::openScene(int /*scene*/) {}
void OpenScene::_openScene(int /*scene*/) {}
void OpenScene::Restart() {}
void OpenScene::NextLevel() {}
void OpenScene::_NextLevel() {}
void OpenScene::Lost() {}
void OpenScene::Win() {}
Sequence OpenScene::WaitForIt(std::string /*what*/, float /*wait*/) {
  co_return;
}
}  // namespace motorcade
