#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "install_paths.h"

namespace motorcade {

// Options shared by the subcommands that load content and keep the player's files.
struct CommonOptions {
  std::string content = DefaultContentDir().string();  // the content folder
  std::string dataDir;                                 // empty: the user's data folder
};

void AddContentOption(CLI::App& command, CommonOptions& options);
void AddDataDirOption(CLI::App& command, CommonOptions& options);
// --verbose: the game's own debug-log lines join the event lines.
void AddVerboseFlag(CLI::App& command, bool& verbose);

// An empty content folder means none was given and none was found beside the program: prints
// what to do on stderr and returns false.
bool HaveContent(const std::string& command, const std::string& content);

class GameSession;

// The most levels a run plays and the highest build index a command accepts.
inline constexpr int kMostLevels = 1000000;

// Whether `level` (a build index, or -1 for a fresh launch) is in the session's build, and the
// message that refuses it, naming where it came from (--level or the input file).
bool IsStartLevel(GameSession& session, int level);
std::string StartLevelRefusal(GameSession& session, int level, bool fromRecord);

// Seconds as a person reads them: "600", "0.5".
std::string FormatSeconds(double seconds);

// Each adds its subcommand; the command sets `exitCode` when it runs.
void AddRunCommand(CLI::App& app, int& exitCode);
void AddReplayCommand(CLI::App& app, int& exitCode);
void AddCheckCommand(CLI::App& app, int& exitCode);

}  // namespace motorcade
