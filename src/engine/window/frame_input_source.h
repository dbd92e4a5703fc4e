#pragma once

#include "engine/core/input.h"

namespace motorcade {

class Engine;

// Who plays the next frame: the person at the window, or a program playing in their place.
class FrameInputSource {
 public:
  virtual ~FrameInputSource() = default;
  // The input for the next frame of `engine`'s running scene; `window` is what the person at
  // the window did during the last frame.
  virtual FrameInput Next(Engine& engine, const FrameInput& window) = 0;
};

// The person at the window.
class WindowPlayer final : public FrameInputSource {
 public:
  FrameInput Next(Engine&, const FrameInput& window) override { return window; }
};

}  // namespace motorcade
