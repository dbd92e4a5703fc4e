/*
 * Makes the scene loads and the delayed win and loss sequences bindable by name.
 */
#include "flow/register_progression.h"

#include "engine/core/component_registry.h"
#include "flow/open_scene.h"

namespace motorcade {

void RegisterProgressionComponents(ComponentRegistry& registry) {
  // The field "lost" and the action "Lost" differ only in case.
  registry.Add<OpenScene>("OpenScene")
      .Field("lost", &OpenScene::lost)
      .Action("openScene", &OpenScene::openScene)
      .Action("Restart", &OpenScene::Restart)
      .Action("NextLevel", &OpenScene::NextLevel)
      .Action("Lost", &OpenScene::Lost)
      .Action("Win", &OpenScene::Win);
}

}  // namespace motorcade
