#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/scene.h"

namespace motorcade::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// An engine with one scene built in code, for tests that step whole frames.
class TestWorld {
 public:
  explicit TestWorld(std::function<void(Scene&)> build, EngineConfig config = {})
      : engine_(config) {
    engine_.scenes().Add("test", std::move(build));
    engine_.LoadScene(0);
  }

  Engine& engine() { return engine_; }
  Scene& scene() { return engine_.scene(); }
  void Step(const FrameInput& input = {}, float dt = kFrame) { engine_.Step(dt, input); }
  void StepFrames(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine_.Step(dt, {});
  }
  // Frames of `dt` until `seconds` of game time have passed.
  void StepSeconds(float seconds, float dt = kFrame) {
    const double end = engine_.time().time() + seconds;
    while (engine_.time().time() + 1e-9 < end) engine_.Step(dt, {});
  }

 private:
  Engine engine_;
};

// A shared list of what happened, in order: the recording fixture of call-order tests.
using CallLog = std::vector<std::string>;

}  // namespace motorcade::testing
