#include "play_command.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "play_options.h"

namespace motorcade {
namespace {

// The window module sits beside the program.
std::filesystem::path ModulePath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(".") : self.parent_path()) / kPlayModuleFile;
}

int Play(const PlayOptions& options) {
#ifdef MOTORCADE_WINDOW
  const std::filesystem::path module = ModulePath();
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::cerr << "motorcade play: cannot load the window module " << module << ": " << dlerror()
              << " (build the program again: it builds the module beside it)\n";
    return 1;
  }
  auto entry = reinterpret_cast<PlayEntry>(dlsym(handle, kPlayEntryName));
  if (entry == nullptr) {
    std::cerr << "motorcade play: " << module << " is not this program's window module\n";
    return 1;
  }
  // The module stays loaded until the program ends: its threads and exit handlers may still run.
  return entry(options);
#else
  (void)options;
  std::cerr << "motorcade play: this program was built without the window (install libsdl2-dev, "
               "libimgui-dev, libfreetype-dev and libgl-dev, then build again)\n";
  return 1;
#endif
}

}  // namespace

void AddPlayCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PlayOptions>();
  options->content = MOTORCADE_DEFAULT_CONTENT;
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
  CLI::Option* autopilot = play->add_flag("--autopilot", options->autopilot,
                                          "A program plays instead of the person at the window");
  play->add_option("--input", options->input,
                   "Play the frames of a recorded input file (motorcade run --record) instead of "
                   "the person at the window")
      ->check(CLI::ExistingFile)
      ->excludes(autopilot);
  play->add_flag("--lights", options->lights,
                 "Switch the police lights on at the start, as one tap of key F does");
  play->callback([options, &exitCode] { exitCode = Play(*options); });
}

}  // namespace motorcade
