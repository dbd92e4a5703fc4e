#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace motorcade {

// `--content DIR` on a subcommand that loads content; the default is the game's own folder.
// Returns the variable the option fills.
std::string& AddContentOption(CLI::App& subcommand);

}  // namespace motorcade
