#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"

namespace motorcade {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

// A clip track or an exit hook may deactivate other animated objects, which leave the list
// while it is walked: walk a copy and skip the ones that have left.
template <class T>
void AdvanceAll(const std::vector<T*>& list, float dt) {
  const std::vector<T*> snapshot = list;
  for (T* item : snapshot) {
    if (std::find(list.begin(), list.end(), item) != list.end()) item->Advance(dt);
  }
}

}  // namespace

void AnimationSystem::Add(ClipPlayer& player) {
  AddOnce(players_, player);
}
void AnimationSystem::Remove(ClipPlayer& player) {
  std::erase(players_, &player);
}
void AnimationSystem::Add(Animator& animator) {
  AddOnce(animators_, animator);
}
void AnimationSystem::Remove(Animator& animator) {
  std::erase(animators_, &animator);
}

void AnimationSystem::OnAnimation(float dt) {
  AdvanceAll(players_, dt);
  AdvanceAll(animators_, dt);
}

}  // namespace motorcade
