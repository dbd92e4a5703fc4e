#pragma once

#include <vector>

#include "engine/scene/scene_system.h"

namespace motorcade {

class Animator;
class ClipPlayer;

// Advances the active clip players, then the active state machines, in the animation phase of
// the frame (after the due sequences, before the late frame steps).
class AnimationSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  void Add(ClipPlayer& player);
  void Remove(ClipPlayer& player);
  void Add(Animator& animator);
  void Remove(Animator& animator);

  void OnAnimation(float dt) override;

 private:
  std::vector<ClipPlayer*> players_;  // active and enabled, in activation order
  std::vector<Animator*> animators_;
};

}  // namespace motorcade
