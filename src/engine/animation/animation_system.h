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
  // Membership is a flag on the item, so the walk asks no list whether an item is still in it.
  template <class T>
  static void AddOnce(std::vector<T*>& list, T& item);
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T& item);
  template <class T>
  static void AdvanceAll(const std::vector<T*>& list, float dt);

  std::vector<ClipPlayer*> players_;  // active and enabled, in activation order
  std::vector<Animator*> animators_;
};

}  // namespace motorcade
