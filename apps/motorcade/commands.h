#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace motorcade {

// Options shared by the subcommands that load content and keep the player's files.
struct CommonOptions {
  std::string content = MOTORCADE_DEFAULT_CONTENT;  // the content folder
  std::string dataDir;                              // empty: the user's data folder
};

void AddContentOption(CLI::App& command, CommonOptions& options);
void AddDataDirOption(CLI::App& command, CommonOptions& options);

// Each adds its subcommand; the command sets `exitCode` when it runs.
void AddRunCommand(CLI::App& app, int& exitCode);
void AddReplayCommand(CLI::App& app, int& exitCode);
void AddCheckCommand(CLI::App& app, int& exitCode);

}  // namespace motorcade
