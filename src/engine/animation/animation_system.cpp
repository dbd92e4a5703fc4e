#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/core/prefetch.h"

namespace motorcade {
namespace {

constexpr std::size_t kFetchAhead = 4;  // items

}  // namespace

template <class T>
void AnimationSystem::AddOnce(std::vector<T*>& list, T& item) {
  if (item.inAnimationSystem_) return;
  item.inAnimationSystem_ = true;
  list.push_back(&item);
}

template <class T>
void AnimationSystem::RemoveFrom(std::vector<T*>& list, T& item) {
  if (!item.inAnimationSystem_) return;
  item.inAnimationSystem_ = false;
  std::erase(list, &item);
}

// A clip track or an exit hook may deactivate other animated objects, which leave the list
// while it is walked: walk a copy and skip the ones that have left (nothing is deleted during
// the animation phase, so the copy's pointers stay valid).
template <class T>
void AnimationSystem::AdvanceAll(const std::vector<T*>& list, float dt) {
  const std::vector<T*> snapshot = list;
  const std::size_t count = snapshot.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Many animated objects lie far apart in memory: ask for the next ones' a few items ahead,
    // so that the waits overlap instead of adding up.
    if constexpr (std::is_same_v<T, Animator>) {
      if (i + kFetchAhead < count) snapshot[i + kFetchAhead]->FetchSelf();
    } else {
      if (i + kFetchAhead < count) FetchLines(snapshot[i + kFetchAhead], sizeof(T));
    }
    T* item = snapshot[i];
    if (item->inAnimationSystem_) item->Advance(dt);
  }
}

void AnimationSystem::Add(ClipPlayer& player) {
  AddOnce(players_, player);
}
void AnimationSystem::Remove(ClipPlayer& player) {
  RemoveFrom(players_, player);
}
void AnimationSystem::Add(Animator& animator) {
  AddOnce(animators_, animator);
}
void AnimationSystem::Remove(Animator& animator) {
  RemoveFrom(animators_, animator);
}

void AnimationSystem::OnAnimation(float dt) {
  AdvanceAll(players_, dt);
  AdvanceAll(animators_, dt);
}

}  // namespace motorcade
