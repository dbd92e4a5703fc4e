/*
 * Declares the options that subcommands share and words the refusals for a missing content folder
 * or an unknown start level. The option functions bind the caller's variables by reference, so
 * these must live until the parse is over. The level is tested by one function and the message
 * built by another, so the caller has to test first.
 */
#include <cstdio>
#include <iostream>

#include "commands.h"
#include "option_checks.h"
#include "session/game_session.h"

namespace motorcade {

void AddContentOption(CLI::App& command, CommonOptions& options) {
  command
      .add_option("--content", options.content,
                  "Content folder (scenes, templates, assets); default: $MOTORCADE_CONTENT, "
                  "else the one installed with the program")
      ->check(NonEmptyPath("folder"))
      ->capture_default_str();
}

void AddDataDirOption(CLI::App& command, CommonOptions& options) {
  command
      .add_option("--data-dir", options.dataDir,
                  "Folder of the saved progress and the analytics files "
                  "(default: $XDG_DATA_HOME/motorcade or ~/.local/share/motorcade)")
      ->check(NonEmptyPath("folder"));
}

void AddVerboseFlag(CLI::App& command, bool& verbose) {
  command.add_flag("--verbose", verbose, "Print the game's own debug-log lines among the events");
}

bool HaveContent(const std::string& command, const std::string& content) {
  // The option's NonEmptyPath check sees only values that were given, not the default, so an empty
  // default has to be caught here.
  if (!content.empty()) return true;
  std::cerr << "motorcade " << command << ": no content folder found: none is installed with "
            << "the program ("
            << (ProgramDir() / MOTORCADE_DATA_FROM_BIN).lexically_normal().string()
            << ") and none lies beside it; give --content DIR or set MOTORCADE_CONTENT\n";
  return false;
}

bool IsStartLevel(GameSession& session, int level) {
  // With 3 scenes, -1, 0, 1 and 2 pass, while -2 and 3 are refused.
  return level == -1 || (level >= 0 && level < session.engine().sceneCount());
}

std::string StartLevelRefusal(GameSession& session, int level, bool fromRecord) {
  const int scenes = session.engine().sceneCount();
  return std::string(fromRecord ? "the input file starts in" : "--level") + ": there is no level " +
         std::to_string(level) + "; the build has " + std::to_string(scenes) + " scenes, 0 to " +
         std::to_string(scenes - 1) + " (or -1: scene 0 as a fresh launch)";
}

std::string FormatSeconds(double seconds) {
  char text[32];
  // %g keeps six significant digits and drops trailing zeros; from a million up it switches to an
  // exponent, so 1234567 reads 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

}  // namespace motorcade
