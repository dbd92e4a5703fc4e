#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "session/run_observer.h"

namespace motorcade {

class Engine;
class GameSession;

// Where a run's input comes from: the autopilot, or the frames of a recorded run.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual FrameInput Next(Engine& engine) = 0;
  // True when a recorded source has no frames left.
  [[nodiscard]] virtual bool Exhausted() const { return false; }
};

struct RunOptions {
  int levels = 1;                // stop once this many levels have ended
  float dt = 1.0f / 60.0f;       // seconds per frame
  double maxLevelSeconds = 600;  // a level still running after this long ends the run
  int tailFrames = 150;          // frames played after the last level ends (menus appear)
  bool untilExhausted = false;   // replays: play every recorded frame, then stop
  bool checks = false;           // run the soak checks after every level (SoakCheck)
  bool keepInputs = true;        // keep every frame's input in the result (for a record)
  // A won last level ends with the player's tap on its result menu, which stores the win and
  // opens the next level (the run stops there); off: the run stops once the menu is up.
  bool tapAfterLastWin = true;
};

struct RunResult {
  std::vector<LevelSummary> levels;
  bool timedOut = false;
  uint64_t frames = 0;
  double simulatedSeconds = 0;
  std::vector<FrameInput> inputs;  // with keepInputs: every frame's input, for the input record
  std::string endHash;
  // With checks on: the first violation, which ended the run, and the resident memory after
  // level 10 and after the last level (bytes; 0 when the run was shorter).
  std::optional<std::string> violation;
  uint64_t residentAfterLevel10 = 0;
  uint64_t residentAfterLastLevel = 0;
};

// Plays the session headless from its current scene: one frame per step of `options.dt`, with
// the input of `source`, reporting every event to `sink` and the level's progress to `progress`.
RunResult PlayHeadless(GameSession& session, const RunOptions& options, InputSource& source,
                       const RunObserver::Sink& sink,
                       const std::function<void(const RunObserver&)>& progress = {});

}  // namespace motorcade
