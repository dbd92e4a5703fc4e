#pragma once

#include <vector>

#include "session/headless_run.h"

namespace motorcade {

// Plays back the frames of a recorded run, one per frame.
class RecordedInput final : public InputSource {
 public:
  explicit RecordedInput(std::vector<FrameInput> frames) : frames_(std::move(frames)) {}
  FrameInput Next(Engine&) override {
    return next_ < frames_.size() ? frames_[next_++] : FrameInput{};
  }
  [[nodiscard]] bool Exhausted() const override { return next_ >= frames_.size(); }

 private:
  std::vector<FrameInput> frames_;
  std::size_t next_ = 0;
};

}  // namespace motorcade
