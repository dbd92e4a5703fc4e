/*
 * Registers the `play` subcommand and, once the command line is parsed, checks the request and
 * hands it to a window module loaded at run time. The parser's own checks cover single values and
 * which options go together; Play then checks what depends on the machine: the content folder, a
 * display and the screenshot path. The module's entry point receives the same PlayOptions the
 * parser filled, and its return value becomes the exit code.
 */
#include "play_command.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "commands.h"
#include "exit_codes.h"
#include "install_paths.h"
#include "option_checks.h"
#include "output_files.h"
#include "play_options.h"

namespace motorcade {
namespace {

// Whether a window would be seen: a display server is named, or the user chose a video driver
// that draws on the screen (SDL otherwise falls back to drawing offscreen, unseen).
bool HasDisplay() {
  // An empty variable counts as unset, so DISPLAY="" alone does not make a display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != 0) return true;
  }
  // With neither display variable set, SDL_VIDEODRIVER=x11 still gives true, while "offscreen",
  // "dummy", an empty value or no value gives false.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && *driver != 0 && std::strcmp(driver, "offscreen") != 0 &&
         std::strcmp(driver, "dummy") != 0;
}

int Play(const PlayOptions& options) {
  if (!HaveContent("play", options.content)) return kExitBadContent;
  // Zero means --frames was not given, since the option accepts nothing below 1. A counted run
  // skips this test because it may be drawn offscreen.
  if (options.frames == 0 && !HasDisplay()) {
    std::cerr << "motorcade play: there is no display (DISPLAY and WAYLAND_DISPLAY are not set), "
                 "so the window could not be seen; play headless with `motorcade run`, or give "
                 "--frames N (and --screenshot FILE) for a run drawn offscreen\n";
    return kExitNoWindow;
  }
  if (!options.screenshot.empty()) {
    // The first refusal wins: the path is tested for writing only if it is not one of the player's
    // files.
    auto refused =
        RefusePlayerFile("screenshot file", options.screenshot, DataDirOf(options.dataDir));
    if (!refused) refused = CheckWritable("screenshot file", options.screenshot);
    if (refused) {
      std::cerr << "motorcade play: " << *refused << "\n";
      return kExitBadArguments;
    }
  }
#ifdef MOTORCADE_WINDOW
  const std::filesystem::path module = PlayModulePath();
  // RTLD_NOW resolves the module's functions here, so a missing one is reported below instead of
  // stopping the game midway. RTLD_LOCAL keeps its symbols out of the lookup of libraries loaded
  // later.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::cerr << "motorcade play: cannot load the window module " << module << ": " << dlerror()
              << " (build or install the program again: the module goes with it)\n";
    return kExitNoWindow;
  }
  // dlsym finds the name but cannot check the signature, so the module must define the function
  // exactly as PlayEntry declares it.
  auto entry = reinterpret_cast<PlayEntry>(dlsym(handle, kPlayEntryName));
  if (entry == nullptr) {
    std::cerr << "motorcade play: " << module << " is not this program's window module\n";
    return kExitNoWindow;
  }
  // The module stays loaded until the program ends: its threads and exit handlers may still run.
  return entry(options);
#else
  std::cerr << "motorcade play: this program was built without the window (install libsdl2-dev, "
               "libimgui-dev, libfreetype-dev and libgl-dev, then build again)\n";
  return kExitNoWindow;
#endif
}

}  // namespace

void AddPlayCommand(CLI::App& app, int& exitCode) {
  // The parser writes into these fields after this function has returned. The lambdas below hold
  // copies of the pointer, which keep the fields alive until then.
  auto options = std::make_shared<PlayOptions>();
  options->content = DefaultContentDir().string();
  CLI::App* play = app.add_subcommand(
      "play",
      "Play in a window: drag or touch to steer, F for the lights and siren, Escape leaves");
  play->add_option("--level", options->level,
                   "Build index of the level to open (default: as a fresh launch)")
      ->check(WholeNumber(-1, kMostLevels));
  play->add_option("--seed", options->seed, "Seed of the game's random numbers")
      ->check(WholeNumber(0, UINT32_MAX))
      ->capture_default_str();
  play->add_option("--content", options->content, "Content folder")
      ->check(NonEmptyPath("folder"))
      ->capture_default_str();
  play->add_option("--data-dir", options->dataDir,
                   "Folder of the store and the SDK files (default: the user's data folder)")
      ->check(NonEmptyPath("folder"));
  play->add_flag("--fullscreen", options->fullscreen, "Fill the screen");
  play->add_option("--size", options->size, "Window size in pixels, WIDTHxHEIGHT")
      ->capture_default_str();
  play->add_flag(
      "--no-sound", [options](std::int64_t) { options->sound = false; }, "Play silently");
  CLI::Option* frames =
      play->add_option("--frames", options->frames,
                       "Play this many frames of 1/60 s, then leave and print the frame times")
          ->check(WholeNumber(1, kMostFrames));
  play->add_option("--screenshot", options->screenshot, "Write the last frame as a PNG file")
      ->check(NonEmptyPath("file"))
      ->needs(frames);
  CLI::Option* autopilot = play->add_flag("--autopilot", options->autopilot,
                                          "A program plays instead of the person at the window");
  play->add_option("--input", options->input,
                   "Play the frames of a recorded input file (motorcade run --record) instead of "
                   "the person at the window")
      ->check(NonEmptyPath("file"))
      ->check(CLI::ExistingFile)
      ->excludes(autopilot);
  play->add_flag("--lights", options->lights,
                 "Switch the police lights on at the start, as one tap of key F does");
  play->get_option("--size")->check(PixelSize(kSmallestSide, kLargestSide));
  // `exitCode` is captured by reference, so the caller's variable must outlive the parsing.
  play->callback([options, &exitCode] { exitCode = Play(*options); });
}

}  // namespace motorcade
