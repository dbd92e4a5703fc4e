#pragma once

#include <vector>

#include "engine/scene/scene_system.h"

namespace motorcade {

class EventSystem;

// Hands each frame's pointer input to the scene's event system in the input phase, before any
// component's frame step. With several active event systems the first one activated routes.
class UiInputSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  void Add(EventSystem& es);
  void Remove(EventSystem& es);
  [[nodiscard]] EventSystem* eventSystem() const {
    return systems_.empty() ? nullptr : systems_.front();
  }

  void OnInput() override;

 private:
  std::vector<EventSystem*> systems_;  // active ones, in activation order
};

}  // namespace motorcade
