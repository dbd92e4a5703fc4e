// The window module of the program: `motorcade play` loads it, so that headless commands never
// load the window, sound and drawing libraries (a third of the program's start-up time).
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring_contract.h"
#include "command_errors.h"
#include "engine/content/content_checks.h"
#include "engine/store/key_value_store.h"
#include "engine/window/frame_input_source.h"
#include "engine/window/game_window.h"
#include "exit_codes.h"
#include "play_options.h"
#include "session/autopilot.h"
#include "session/game_session.h"
#include "session/input_record.h"
#include "session/recorded_input.h"

namespace motorcade {
namespace {

// A player of the headless runner (the autopilot, a recorded run) playing at the window. Escape
// still leaves.
class HeadlessPlayer final : public FrameInputSource {
 public:
  explicit HeadlessPlayer(std::unique_ptr<InputSource> source) : source_(std::move(source)) {}
  FrameInput Next(Engine& engine, const FrameInput& window) override {
    FrameInput input = source_->Next(engine);
    input.keysPressed.insert(input.keysPressed.end(), window.keysPressed.begin(),
                             window.keysPressed.end());
    return input;
  }

 private:
  std::unique_ptr<InputSource> source_;
};

// Taps key F in the first frames, as a player switching the police lights on, then passes the
// player's input on.
class LightsOnAtStart final : public FrameInputSource {
 public:
  explicit LightsOnAtStart(FrameInputSource& player) : player_(player) {}
  FrameInput Next(Engine& engine, const FrameInput& window) override {
    FrameInput input = player_.Next(engine, window);
    if (frame_ == 1) input.keysPressed.push_back(Key::F);
    if (frame_ == 2) input.keysReleased.push_back(Key::F);
    ++frame_;
    return input;
  }

 private:
  FrameInputSource& player_;
  int frame_ = 0;
};

// Turns the size text into numbers within the limits that the --size option also checks, and
// returns nothing for other text.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  int w = 0;
  int h = 0;
  char x = 0;
  // %c takes any character, a space too, so the separator is compared with 'x' afterwards: "1280 x
  // 720" is refused.
  if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < kSmallestSide ||
      h < kSmallestSide || w > kLargestSide || h > kLargestSide)
    return std::nullopt;
  return std::pair{w, h};
}

// Takes its own copy because nth_element reorders the values. For an even count it returns the
// upper of the two middle values: {4, 1, 3, 2} gives index 2 of the sorted order, which is 3.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

int Play(const PlayOptions& options) {
  const auto size = ParseSize(options.size);
  if (!size) {
    std::cerr << "motorcade play: --size expects WIDTHxHEIGHT in pixels, such as 1280x720\n";
    return kExitBadArguments;
  }
  // A recorded run is read first, so that a file that cannot be read opens no window.
  std::optional<InputRecord> recorded;
  if (!options.input.empty()) recorded = ReadInputRecord(options.input);
  ContentChecks contract;
  AddAuthoringContract(contract);
  SessionOptions sessionOptions;
  sessionOptions.contract = &contract;
  sessionOptions.contentDir = options.content;
  if (!options.dataDir.empty()) sessionOptions.dataDir = options.dataDir;
  sessionOptions.seed = options.seed;
  GameSession session(std::move(sessionOptions));
  session.Start(options.level);
  Engine& engine = session.engine();

  const bool counted = options.frames > 0;
  WindowOptions windowOptions;
  windowOptions.width = size->first;
  windowOptions.height = size->second;
  windowOptions.fullscreen = options.fullscreen;
  windowOptions.vsync = !counted;
  windowOptions.sound = options.sound;
  windowOptions.contentRoot = options.content;
  GameWindow window(windowOptions);
  if (!window.soundProblem().empty())
    std::cerr << "motorcade play: sound is off (" << window.soundProblem() << ")\n";

  WindowPlayer person;
  std::unique_ptr<HeadlessPlayer> headless;
  if (recorded) {
    headless = std::make_unique<HeadlessPlayer>(
        std::make_unique<RecordedInput>(std::move(recorded->frames)));
  } else if (options.autopilot) {
    headless = std::make_unique<HeadlessPlayer>(std::make_unique<Autopilot>(Autopilot::Options{}));
  }
  FrameInputSource& chosen =
      headless ? static_cast<FrameInputSource&>(*headless) : static_cast<FrameInputSource&>(person);
  LightsOnAtStart lightsOn(chosen);
  FrameInputSource& player = options.lights ? lightsOn : chosen;

  // A counted run draws its frames one game tick apart, whatever the time they take, so the same
  // options give the same frames: `--frames N` is N drawn frames and N ticks, N / 60 s of game.
  // A person's run takes its ticks from the real time (TickClock).
  const FrameTicks ticks = counted ? FrameTicks::Fixed(1) : FrameTicks::RealTime();
  std::vector<double> frameTimes;
  std::vector<double> stepTimes;
  std::vector<double> drawCalls;
  double stepTotal = 0;
  double frameTotal = 0;
  int played = 0;
  while (!window.quitRequested() && (!counted || played < options.frames)) {
    const bool lastFrame = counted && played + 1 == options.frames;
    const FrameTiming timing = window.Frame(engine, player, ticks, lastFrame);
    if (!timing.stepped) continue;
    ++played;
    frameTimes.push_back(timing.frameSeconds);
    stepTimes.push_back(timing.stepSeconds);
    drawCalls.push_back(timing.drawCalls);
    frameTotal += timing.frameSeconds;
    stepTotal += timing.stepSeconds;
  }

  if (counted) {
    // The frames were played; a picture that cannot be written is still reported after them.
    std::string screenshotProblem;
    if (!options.screenshot.empty() && played == options.frames) {
      try {
        window.lastFrame().SavePng(options.screenshot);
      } catch (const std::runtime_error& e) {
        screenshotProblem = e.what();
      }
    }
    const double frameMs = Median(frameTimes) * 1e3;
    const double stepMs = Median(stepTimes) * 1e3;
    const double mostDrawCalls =
        drawCalls.empty() ? 0 : *std::max_element(drawCalls.begin(), drawCalls.end());
    std::printf(
        "motorcade play: %d frames at %dx%d; median frame %.2f ms, median game step %.3f ms; "
        "game step %.1f%% of the frame time; draw calls per frame %.0f median, %.0f most\n",
        played, static_cast<int>(window.pixelSize().x), static_cast<int>(window.pixelSize().y),
        frameMs, stepMs, frameTotal > 0 ? 100.0 * stepTotal / frameTotal : 0.0,
        Median(drawCalls), mostDrawCalls);
    if (played < options.frames) {
      std::cerr << "motorcade play: left after " << played << " of " << options.frames
                << " frames; no screenshot written\n";
      return kExitGameOutcome;
    }
    if (!screenshotProblem.empty()) {
      std::cerr << "motorcade play: " << screenshotProblem << "\n";
      return kExitBadArguments;
    }
  }
  return kExitSuccess;
}

}  // namespace
}  // namespace motorcade

extern "C" __attribute__((visibility("default"))) int motorcade_play(
    const motorcade::PlayOptions& options) {
  try {
    return motorcade::WithCommandErrors("play", [&] {
      try {
        return motorcade::Play(options);
      } catch (const motorcade::WindowError& e) {
        std::cerr << "motorcade play: " << e.what() << "\n";
        return static_cast<int>(motorcade::kExitNoWindow);
      }
    });
  } catch (const std::exception& e) {
    std::cerr << "motorcade play: internal error: " << e.what() << "\n";
    return motorcade::kExitInternal;
  }
}
