#include "engine/animation/animation_system.h"

#include <algorithm>
#include <cstring>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/core/prefetch.h"

namespace motorcade {
namespace {

constexpr std::size_t kFetchAhead = 4;  // items

bool SameStep(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void AnimationSystem::Clock::Tick(float dt) {
  ++frames_;
  if (!runs_.empty() && SameStep(runs_.back().dt, dt)) {
    runs_.back().end = frames_;
  } else {
    runs_.push_back({dt, frames_});
  }
}

float AnimationSystem::Clock::Add(float time, uint64_t from, uint64_t to) const {
  auto run = std::upper_bound(runs_.begin(), runs_.end(), from,
                              [](uint64_t frame, const Run& r) { return frame < r.end; });
  for (; from < to && run != runs_.end(); ++run) {
    const uint64_t stop = std::min(run->end, to);
    for (; from < stop; ++from) time += run->dt;
  }
  return time;
}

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

// A clip track may deactivate other animated objects, which leave the list while it is walked:
// walk a copy and skip the ones that have left (nothing is deleted during the animation phase,
// so the copy's pointers stay valid).
void AnimationSystem::AdvanceAll(const std::vector<ClipPlayer*>& list, float dt) {
  const std::vector<ClipPlayer*> snapshot = list;
  const std::size_t count = snapshot.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Many animated objects lie far apart in memory: ask for the next ones' a few items ahead,
    // so that the waits overlap instead of adding up.
    if (i + kFetchAhead < count) FetchLines(snapshot[i + kFetchAhead], sizeof(ClipPlayer));
    ClipPlayer* item = snapshot[i];
    if (item->inAnimationSystem_) item->Advance(dt);
  }
}

uint64_t AnimationSystem::CountedUpTo(const Animator& animator) const {
  const bool turnToCome = walking_ && animator.rank_ > turn_;
  return clock_.frames() - (turnToCome ? 1 : 0);
}

void AnimationSystem::CatchUp(Animator& animator) {
  animator.stateTime_ = animator.SleptStateTime();
  animator.asleep_ = false;
}

void AnimationSystem::Wake(Animator& animator) {
  const bool turnToCome = walking_ && animator.rank_ > turn_;
  CatchUp(animator);
  const Listed entry{animator.rank_, &animator};
  if (!walking_) {
    Relist(entry);
  } else if (turnToCome) {
    // Every machine woken ahead ranks after the one being advanced, so after all visited.
    wokenAhead_.insert(std::upper_bound(wokenAhead_.begin(), wokenAhead_.end(), entry.rank,
                                        [](uint64_t r, const Listed& e) { return r < e.rank; }),
                       entry);
  } else {
    joined_.push_back(entry);
  }
}

void AnimationSystem::Relist(Listed entry) {
  awake_.insert(std::upper_bound(awake_.begin(), awake_.end(), entry.rank,
                                 [](uint64_t r, const Listed& e) { return r < e.rank; }),
                entry);
}

void AnimationSystem::Add(ClipPlayer& player) {
  AddOnce(players_, player);
}
void AnimationSystem::Remove(ClipPlayer& player) {
  RemoveFrom(players_, player);
}

void AnimationSystem::Add(Animator& animator) {
  if (animator.inAnimationSystem_) return;
  animator.inAnimationSystem_ = true;
  animator.asleep_ = false;
  animator.system_ = this;
  animator.rank_ = nextRank_++;
  // Listed during a walk, it is first visited in the next (as a machine listed after the walk's
  // start always was); otherwise it ranks after every machine listed.
  if (walking_) {
    joined_.push_back({animator.rank_, &animator});
  } else {
    awake_.push_back({animator.rank_, &animator});
  }
}

void AnimationSystem::Remove(Animator& animator) {
  if (!animator.inAnimationSystem_) return;
  if (animator.asleep_) {
    CatchUp(animator);  // it keeps the time it had counted when it left
  } else if (!walking_) {
    const auto at = std::lower_bound(awake_.begin(), awake_.end(), animator.rank_,
                                     [](const Listed& e, uint64_t r) { return e.rank < r; });
    if (at != awake_.end() && at->animator == &animator) awake_.erase(at);
  }
  // During a walk it is skipped where it stands, and dropped when the walk ends.
  animator.inAnimationSystem_ = false;
}

// Exit hooks may set other machines' parameters, switch them off or on: a machine's turn comes
// in the order of listing, those woken before their turn are visited in it, and those switched
// off before their turn are skipped (nothing is deleted during the animation phase, so the
// entries' pointers stay valid).
void AnimationSystem::AdvanceAnimators(float dt) {
  clock_.Tick(dt);
  walking_ = true;
  const std::size_t count = awake_.size();
  std::size_t i = 0;
  std::size_t w = 0;
  for (;;) {
    Listed e;
    if (i < count && (w == wokenAhead_.size() || awake_[i].rank < wokenAhead_[w].rank)) {
      // Many machines lie far apart in memory: ask for the next ones' a few items ahead, so that
      // the waits overlap instead of adding up.
      if (i + kFetchAhead < count) awake_[i + kFetchAhead].animator->FetchSelf();
      e = awake_[i++];
    } else if (w < wokenAhead_.size()) {
      e = wokenAhead_[w++];
    } else {
      break;
    }
    Animator& a = *e.animator;
    if (!a.inAnimationSystem_ || a.asleep_) continue;
    turn_ = e.rank;
    a.Advance(dt);
    if (a.inAnimationSystem_ && a.MaySleep()) {
      a.asleep_ = true;
      a.sleptAt_ = clock_.frames();
    }
  }
  walking_ = false;
  // The next walk's list: those still listed under the same rank and awake, in rank order.
  next_.clear();
  const auto keep = [this](const Listed& e) {
    const Animator& a = *e.animator;
    if (a.inAnimationSystem_ && a.rank_ == e.rank && !a.asleep_) next_.push_back(e);
  };
  std::for_each(awake_.begin(), awake_.end(), keep);
  if (!wokenAhead_.empty() || !joined_.empty()) {
    std::for_each(wokenAhead_.begin(), wokenAhead_.end(), keep);
    std::for_each(joined_.begin(), joined_.end(), keep);
    wokenAhead_.clear();
    joined_.clear();
    // One machine may have slept and woken more than once in the walk.
    std::sort(next_.begin(), next_.end(),
              [](const Listed& x, const Listed& y) { return x.rank < y.rank; });
    next_.erase(std::unique(next_.begin(), next_.end(),
                            [](const Listed& x, const Listed& y) { return x.rank == y.rank; }),
                next_.end());
  }
  awake_.swap(next_);
}

void AnimationSystem::OnAnimation(float dt) {
  AdvanceAll(players_, dt);
  AdvanceAnimators(dt);
}

}  // namespace motorcade
