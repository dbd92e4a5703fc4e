// motorcade: the one program of the game. Subcommands: play (window), run (headless),
// replay, check.
#include <CLI/CLI.hpp>
#include <iostream>

#include "commands.h"
#include "play_command.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Motorcade: escort the president's car down the street.\n"
      "Guards keep formation and absorb hits, protestors run at the convoy, money lies\n"
      "on the road, crash walls wreck cars and the finish line wins the level."};
  app.set_version_flag("--version", std::string("motorcade ") + MOTORCADE_VERSION);
  app.require_subcommand(0, 1);
  int exitCode = 0;
  motorcade::AddRunCommand(app, exitCode);
  motorcade::AddReplayCommand(app, exitCode);
  motorcade::AddCheckCommand(app, exitCode);
  motorcade::AddPlayCommand(app, exitCode);
  CLI11_PARSE(app, argc, argv);
  if (app.get_subcommands().empty()) std::cout << app.help();
  return exitCode;
}
