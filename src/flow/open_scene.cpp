#include "flow/open_scene.h"

#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"

namespace motorcade {

void OpenScene::openScene(int scene) {
  _openScene(scene);
}

void OpenScene::_openScene(int scene) {
  Engine::Current().RequestSceneLoad(scene);
}

void OpenScene::Restart() {
  engine().RequestSceneLoad(engine().activeBuildIndex());
}

void OpenScene::NextLevel() {
  _NextLevel();
}

void OpenScene::_NextLevel() {
  Engine& e = Engine::Current();
  // After the last scene of the build comes the first again (with six scenes: 5 -> 0).
  const int next = e.activeBuildIndex() + 1;
  e.RequestSceneLoad(next < e.sceneCount() ? next : 0);
}

void OpenScene::Lost() {
  if (lost) return;
  StartSequence(WaitForIt("Lost", 2));
  lost = true;
}

void OpenScene::Win() {
  StartSequence(WaitForIt("Win", 5));
}

Sequence OpenScene::WaitForIt(std::string what, float wait) {
  co_await WaitSeconds{wait};
  if (what == "Win") {
    // The banner's image stops drawing; its object stays active for whatever hangs below it.
    if (GameObject* banner = scene().Find("Congratulations")) {
      if (auto* image = banner->GetComponent<Image>()) image->SetEnabled(false);
    }
  }
}

}  // namespace motorcade
