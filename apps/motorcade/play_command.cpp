#include "play_command.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#ifdef MOTORCADE_WINDOW
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/window/frame_input_source.h"
#include "engine/window/game_window.h"
#include "session/autopilot.h"
#include "session/game_session.h"
#endif

namespace motorcade {
namespace {

struct PlayOptions {
  int level = -1;
  uint32_t seed = 1;
  std::string content = MOTORCADE_DEFAULT_CONTENT;
  std::string dataDir;
  bool fullscreen = false;
  std::string size = "1280x720";
  std::string screenshot;
  int frames = 0;
  bool autopilot = false;
  bool sound = true;
};

#ifdef MOTORCADE_WINDOW

// The autopilot of the headless runner, playing at the window. Escape still leaves.
class AutopilotPlayer final : public FrameInputSource {
 public:
  FrameInput Next(Engine& engine, const FrameInput& window) override {
    FrameInput input = autopilot_.Next(engine);
    input.keysPressed.insert(input.keysPressed.end(), window.keysPressed.begin(),
                             window.keysPressed.end());
    return input;
  }

 private:
  Autopilot autopilot_{Autopilot::Options{}};
};

std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  int w = 0;
  int h = 0;
  char x = 0;
  if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 16 || h < 16 ||
      w > 16384 || h > 16384)
    return std::nullopt;
  return std::pair{w, h};
}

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
    return 2;
  }
  SessionOptions sessionOptions;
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
    std::cerr << "motorcade play: playing without sound (" << window.soundProblem() << ")\n";

  WindowPlayer person;
  AutopilotPlayer autopilot;
  FrameInputSource& player = options.autopilot ? static_cast<FrameInputSource&>(autopilot)
                                               : static_cast<FrameInputSource&>(person);

  // Counted runs step a fixed 1/60 s, so the same options give the same frames; a person's
  // run follows the clock, with long stalls cut to a tenth of a second.
  constexpr float kFixedStep = 1.0f / 60.0f;
  constexpr float kLongestStep = 0.1f;
  std::vector<double> frameTimes;
  std::vector<double> stepTimes;
  double stepTotal = 0;
  double frameTotal = 0;
  auto last = std::chrono::steady_clock::now();
  int played = 0;
  while (!window.quitRequested() && (!counted || played < options.frames)) {
    const auto now = std::chrono::steady_clock::now();
    float dt = counted ? kFixedStep
                       : std::min(std::chrono::duration<float>(now - last).count(), kLongestStep);
    last = now;
    if (!counted && dt <= 0) dt = kFixedStep;
    const bool lastFrame = counted && played + 1 == options.frames;
    const FrameTiming timing = window.Frame(engine, player, dt, lastFrame);
    if (!timing.stepped) continue;
    ++played;
    frameTimes.push_back(timing.frameSeconds);
    stepTimes.push_back(timing.stepSeconds);
    frameTotal += timing.frameSeconds;
    stepTotal += timing.stepSeconds;
  }

  if (counted) {
    if (!options.screenshot.empty() && played == options.frames)
      window.lastFrame().SavePng(options.screenshot);
    const double frameMs = Median(frameTimes) * 1e3;
    const double stepMs = Median(stepTimes) * 1e3;
    std::printf(
        "motorcade play: %d frames at %dx%d; median frame %.2f ms, median game step %.3f ms; "
        "game step %.1f%% of the frame time\n",
        played, static_cast<int>(window.pixelSize().x), static_cast<int>(window.pixelSize().y),
        frameMs, stepMs, frameTotal > 0 ? 100.0 * stepTotal / frameTotal : 0.0);
    if (played < options.frames) {
      std::cerr << "motorcade play: left after " << played << " of " << options.frames
                << " frames; no screenshot written\n";
      return 1;
    }
  }
  return 0;
}

#endif

}  // namespace

void AddPlayCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PlayOptions>();
  CLI::App* play = app.add_subcommand(
      "play",
      "Play in a window: drag or touch to steer, F for the lights and siren, Escape leaves");
  play->add_option("--level", options->level,
                   "Build index of the level to open (default: as a fresh launch)");
  play->add_option("--seed", options->seed, "Seed of the game's random numbers")
      ->capture_default_str();
  play->add_option("--content", options->content, "Content folder")->capture_default_str();
  play->add_option("--data-dir", options->dataDir,
                   "Folder of the store and the SDK files (default: the user's data folder)");
  play->add_flag("--fullscreen", options->fullscreen, "Fill the screen");
  play->add_option("--size", options->size, "Window size in pixels, WIDTHxHEIGHT")
      ->capture_default_str();
  play->add_flag(
      "--no-sound", [options](std::int64_t) { options->sound = false; }, "Play silently");
  CLI::Option* frames =
      play->add_option("--frames", options->frames,
                       "Play this many frames of 1/60 s, then leave and print the frame times")
          ->check(CLI::PositiveNumber);
  play->add_option("--screenshot", options->screenshot, "Write the last frame as a PNG file")
      ->needs(frames);
  play->add_flag("--autopilot", options->autopilot,
                 "A program plays instead of the person at the window");
  play->callback([options, &exitCode] {
#ifdef MOTORCADE_WINDOW
    try {
      exitCode = Play(*options);
    } catch (const std::exception& e) {
      std::cerr << "motorcade play: " << e.what() << "\n";
      exitCode = 1;
    }
#else
    std::cerr << "motorcade play: this program was built without the window (install libsdl2-dev, "
                 "libimgui-dev, libfreetype-dev and libgl-dev, then build again)\n";
    exitCode = 1;
#endif
  });
}

}  // namespace motorcade
