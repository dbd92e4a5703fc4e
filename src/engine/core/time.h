#pragma once

#include <cmath>
#include <cstdint>

namespace motorcade {

// The engine's clock, read once per frame. Game time is kept in whole nanoseconds so that timed
// waits compare exactly: the same frame times always give the same resume frames.
class Time {
 public:
  // Starts a new frame that lasts `deltaSeconds`.
  void BeginFrame(float deltaSeconds) {
    deltaTime_ = deltaSeconds;
    nowNs_ += static_cast<int64_t>(std::llround(static_cast<double>(deltaSeconds) * 1e9));
    ++frameCount_;
  }

  // Length of the current frame in seconds.
  [[nodiscard]] float deltaTime() const { return deltaTime_; }
  // Seconds since the game started (the end of the current frame).
  [[nodiscard]] double time() const { return static_cast<double>(nowNs_) * 1e-9; }
  [[nodiscard]] int64_t nowNs() const { return nowNs_; }
  // Number of frames begun so far; the first frame is 1.
  [[nodiscard]] uint64_t frameCount() const { return frameCount_; }

  static int64_t ToNs(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1e9)); }

 private:
  float deltaTime_ = 0;
  int64_t nowNs_ = 0;
  uint64_t frameCount_ = 0;
};

}  // namespace motorcade
