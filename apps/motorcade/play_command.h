#pragma once

#include <CLI/CLI.hpp>

namespace motorcade {

// `motorcade play`: the game in a window. Sets `exitCode` when it runs.
void AddPlayCommand(CLI::App& app, int& exitCode);

}  // namespace motorcade
