/*
 * Steps coroutines across frames: Start runs a sequence's first step at once, each wait is
 * recorded in the coroutine's promise, and ResumeDue later resumes the entries whose wait is over.
 * Stopping marks an entry and finishes it immediately, unless it is inside its own step, in which
 * case Resume finishes it afterwards. Finished entries stay in the list with a null handle until a
 * ResumeDue outside any step compacts it.
 */
#include "engine/sequence/scheduler.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/scene/component.h"

namespace motorcade {

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Sequence::WaitKind::NextFrame;
  p.suspendFrame = p.scheduler->frame();
}

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Sequence::WaitKind::Seconds;
  p.suspendFrame = p.scheduler->frame();
  p.wakeNs = p.scheduler->nowNs() + Time::ToNs(seconds);
}

void SequenceHandle::Stop() {
  if (!alive_.Expired()) scheduler_->Stop(id_);
}

bool SequenceHandle::Running() const { return !alive_.Expired() && scheduler_->Running(id_); }

Scheduler::~Scheduler() {
  for (auto& e : entries_) {
    if (e->handle) e->handle.destroy();
  }
}

uint64_t Scheduler::frame() const { return time_.frameCount(); }
int64_t Scheduler::nowNs() const { return time_.nowNs(); }

SequenceHandle Scheduler::Start(Component& owner, Sequence sequence) {
  if (!sequence.valid() || !owner.gameObject().activeInHierarchy()) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = &owner;
  entry->handle = sequence.Release();
  entry->handle.promise().scheduler = this;
  // The entry lives on the heap, so this reference survives the list growing when the first step
  // starts further sequences.
  Entry& e = *entry;
  byId_[e.id] = &e;
  ++perOwner_[&owner];
  entries_.push_back(std::move(entry));
  SequenceHandle handle(this, life_.Watch(), e.id);
  Resume(e);
  return handle;
}

void Scheduler::Resume(Entry& e) {
  e.running = true;
  ++resumeDepth_;
  e.handle.resume();
  --resumeDepth_;
  e.running = false;
  // Copied out first because Finish destroys the promise that holds it; a sequence that threw is
  // done, so it is cleaned up before the caller sees the exception.
  std::exception_ptr error = e.handle.promise().error;
  if (e.handle.done() || e.stopped) Finish(e);
  if (error) std::rethrow_exception(error);
}

void Scheduler::ResumeDue() {
  const uint64_t now = frame();
  const int64_t nowNs = time_.nowNs();
  // Sequences started during this pass are not resumed again in it: their wait began in this
  // frame. Index-based so that starting sequences (which appends) is safe.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (!e.handle || e.stopped || e.running) continue;
    const auto& p = e.handle.promise();
    // A sequence that yielded in frame 10 is skipped while now is 10 and can resume from 11 on.
    if (p.suspendFrame >= now) continue;
    if (p.wait == Sequence::WaitKind::Seconds && nowNs < p.wakeNs) continue;
    Resume(e);
  }
  // Erasing during a step would shift the indices of an outer pass and free the entry its Resume
  // still uses.
  if (resumeDepth_ == 0) Compact();
}

void Scheduler::StopAll(const Component& owner) {
  if (!perOwner_.contains(&owner)) return;
  for (auto& e : entries_) {
    if (e->owner == &owner && e->handle && !e->stopped) {
      e->stopped = true;
      if (!e->running) Finish(*e);
    }
  }
}

void Scheduler::StopEverything() {
  for (auto& e : entries_) {
    e->stopped = true;
    if (!e->running) Finish(*e);
  }
}

void Scheduler::Stop(uint64_t id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  Entry& e = *it->second;
  e.stopped = true;
  if (!e.running) Finish(e);
}

bool Scheduler::Running(uint64_t id) const { return byId_.contains(id); }

void Scheduler::Finish(Entry& e) {
  if (!e.handle) return;
  byId_.erase(e.id);
  // The count is erased at zero, so StopAll can return early for owners with nothing running.
  if (auto it = perOwner_.find(e.owner); it != perOwner_.end() && --it->second == 0) {
    perOwner_.erase(it);
  }
  e.handle.destroy();
  e.handle = {};
  e.stopped = true;
}

void Scheduler::Compact() {
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->handle; });
}

}  // namespace motorcade
