#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/sequence/sequence.h"

namespace motorcade {

class Component;
class Time;

// Handle of a started sequence. It does not own the sequence: stopping through it is the only
// thing it can do, and it is harmless once the sequence has ended.
class SequenceHandle {
 public:
  SequenceHandle() = default;

  // Stops the sequence if it is still running; its frame is destroyed at once, or right after
  // its current step when it stops itself.
  void Stop();
  // True while the sequence has not ended.
  [[nodiscard]] bool Running() const;
  [[nodiscard]] explicit operator bool() const { return Running(); }
  // True for a handle that names no sequence (made empty, or from a start that was refused);
  // a handle of a sequence that has ended still names it.
  [[nodiscard]] bool Empty() const { return id_ == 0; }

 private:
  friend class Scheduler;
  SequenceHandle(Scheduler* scheduler, LifeWatch alive, uint64_t id)
      : scheduler_(scheduler), alive_(alive), id_(id) {}
  Scheduler* scheduler_ = nullptr;
  LifeWatch alive_;  // the scheduler's life
  uint64_t id_ = 0;
};

// Owns every running sequence of a scene and resumes the due ones once per frame. A coroutine
// frame is destroyed in exactly one place, Finish(), when its sequence returns, is stopped, or
// its component is destroyed or deactivated.
class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the first step of `sequence` inside this call, then keeps it for later frames unless
  // it has already ended. Sequences on components that are not active are refused.
  SequenceHandle Start(Component& owner, Sequence sequence);
  // Resumes every sequence that is due in this frame, in the order they were started.
  void ResumeDue();
  // Ends every sequence run by `owner`.
  void StopAll(const Component& owner);
  // Ends every sequence (the scene is going).
  void StopEverything();
  void Stop(uint64_t id);
  [[nodiscard]] bool Running(uint64_t id) const;
  [[nodiscard]] std::size_t RunningCount() const { return byId_.size(); }

  [[nodiscard]] uint64_t frame() const;
  [[nodiscard]] int64_t nowNs() const;

 private:
  struct Entry {
    uint64_t id;
    const Component* owner;
    Sequence::Handle handle;
    bool running = false;  // inside a resume right now
    bool stopped = false;
  };

  void Resume(Entry& entry);
  void Finish(Entry& entry);
  void Compact();

  const Time& time_;
  LifeToken life_;
  uint64_t nextId_ = 1;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<uint64_t, Entry*> byId_;
  std::unordered_map<const Component*, int> perOwner_;  // running sequences of each component
  int resumeDepth_ = 0;
};

}  // namespace motorcade
