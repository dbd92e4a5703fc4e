#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/coroutine.h"

namespace motorcade {

class Scheduler;

// A timed sequence: a coroutine that a component runs over several frames. Calling a member
// function that returns a Sequence only creates it; Component::StartSequence runs its first step
// at once and hands the frame to the scene's scheduler, which owns it from then on.
//
//   Sequence Car::SpeedUp() {
//     while (gm.convoySpeed > speedNow) { speedNow += 0.1f; co_await NextFrame{}; }
//   }
class [[nodiscard]] Sequence {
 public:
  enum class WaitKind { None, NextFrame, Seconds };

  struct promise_type {
    Scheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    uint64_t suspendFrame = 0;  // frame in which the sequence last yielded
    int64_t wakeNs = 0;         // for WaitSeconds: game time at which it may resume
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  // Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }
  [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

// `co_await NextFrame{}`: resume in the sequence phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// `co_await WaitSeconds{s}`: resume in the first frame whose game time is at least `s` seconds
// after the moment of the wait (never in the same frame, even for s <= 0).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace motorcade
