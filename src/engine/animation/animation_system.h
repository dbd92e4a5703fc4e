#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/scene_system.h"

namespace motorcade {

class Animator;
class ClipPlayer;

// Advances the active clip players, then the active state machines, in the animation phase of
// the frame (after the due sequences, before the late frame steps). The machines are advanced in
// the order they were listed. One with nothing to do but count its state's time sleeps: it is not
// visited until it is woken (see Animator), when its time is caught up by the frames it slept,
// added one by one as its own phases would have added them, and it is visited again from its
// place in the order, in the same phase if its turn in it is still to come.
class AnimationSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  void Add(ClipPlayer& player);
  void Remove(ClipPlayer& player);
  void Add(Animator& animator);
  void Remove(Animator& animator);

  void OnAnimation(float dt) override;

  // Machines visited in each phase (the awake ones), and those listed but asleep.
  [[nodiscard]] std::size_t awakeCount() const { return awake_.size(); }

 private:
  friend class Animator;

  // The animation phases so far and their steps, a run of equal steps kept once.
  class Clock {
   public:
    void Tick(float dt);
    [[nodiscard]] uint64_t frames() const { return frames_; }
    // `time` with the steps of frames [from, to) added to it in order.
    [[nodiscard]] float Add(float time, uint64_t from, uint64_t to) const;

   private:
    struct Run {
      float dt;
      uint64_t end;  // the run holds the frames from the previous run's end up to this
    };
    std::vector<Run> runs_;
    uint64_t frames_ = 0;
  };
  struct Listed {
    uint64_t rank;
    Animator* animator;
  };

  // Membership is a flag on the item, so the walk asks no list whether an item is still in it.
  template <class T>
  static void AddOnce(std::vector<T*>& list, T& item);
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T& item);
  static void AdvanceAll(const std::vector<ClipPlayer*>& list, float dt);
  void AdvanceAnimators(float dt);

  // The frames an asleep machine has counted by now: all phases so far, but not the one under
  // way if its turn in it is still to come.
  [[nodiscard]] uint64_t CountedUpTo(const Animator& animator) const;
  void CatchUp(Animator& animator);
  void Wake(Animator& animator);
  void Relist(Listed entry);

  std::vector<ClipPlayer*> players_;  // active and enabled, in activation order
  std::vector<Listed> awake_;         // listed and awake, in the order of listing
  // During a walk: machines woken whose turn is still to come (visited in this walk), and
  // those listed or woken whose turn has passed (visited from the next).
  std::vector<Listed> wokenAhead_;
  std::vector<Listed> joined_;
  std::vector<Listed> next_;
  Clock clock_;
  uint64_t nextRank_ = 0;
  uint64_t turn_ = 0;  // the rank of the machine being advanced
  bool walking_ = false;
};

}  // namespace motorcade
