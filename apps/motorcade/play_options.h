#pragma once

#include <cstdint>
#include <string>

namespace motorcade {

// What `motorcade play` was asked for. The program reads the options; the window module, loaded
// only for `play`, plays them.
struct PlayOptions {
  int level = -1;
  uint32_t seed = 1;
  std::string content;
  std::string dataDir;
  bool fullscreen = false;
  std::string size = "540x960";  // portrait 9:16, as a phone holds it
  std::string screenshot;
  int frames = 0;
  bool autopilot = false;
  std::string input;    // a recorded run's input file to play instead of the person
  bool lights = false;  // tap key F at the start: the police lights turn
  bool sound = true;
};

// The window sizes `--size` accepts, in pixels per side, and the most frames `--frames` plays.
inline constexpr int kSmallestSide = 16;
inline constexpr int kLargestSide = 16384;
inline constexpr int kMostFrames = 100000000;

// The window module's entry point, looked up by this name. Returns the program's exit code;
// reports its own errors on standard error.
using PlayEntry = int (*)(const PlayOptions& options);
inline constexpr const char* kPlayEntryName = "motorcade_play";
inline constexpr const char* kPlayModuleFile = "libmotorcade_play.so";

}  // namespace motorcade
