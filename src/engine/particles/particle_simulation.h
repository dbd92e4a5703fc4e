#pragma once

#include <vector>

#include "engine/scene/scene_system.h"

namespace motorcade {

class ParticleEffect;

// Simulates the active particle effects at the end of each frame, then applies their stop
// actions, before the frame's deferred destruction (so a finished effect goes in that frame).
class ParticleSimulation : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  void Add(ParticleEffect& effect);
  void Remove(ParticleEffect& effect);

  void OnEndOfFrame(float dt) override;

  // The active and enabled effects, in the order they became so (the window draws them).
  [[nodiscard]] const std::vector<ParticleEffect*>& effects() const { return effects_; }

 private:
  std::vector<ParticleEffect*> effects_;  // active and enabled, in activation order
};

}  // namespace motorcade
