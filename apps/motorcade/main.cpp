// motorcade: the one program of the game. Subcommands: play (window), run (headless),
// replay, check.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "commands.h"
#include "exit_codes.h"
#include "play_command.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Motorcade: escort the president's car down the street.\n"
      "Guards keep formation and absorb hits, protestors run at the convoy, money lies\n"
      "on the road, crash walls wreck cars and the finish line wins the level."};
  app.set_version_flag("--version", std::string("motorcade ") + MOTORCADE_VERSION);
  app.require_subcommand(0, 1);
  app.footer(motorcade::ExitCodeTable());
  int exitCode = motorcade::kExitSuccess;
  motorcade::AddRunCommand(app, exitCode);
  motorcade::AddReplayCommand(app, exitCode);
  motorcade::AddCheckCommand(app, exitCode);
  motorcade::AddPlayCommand(app, exitCode);
  try {
    // The subcommand runs inside the parse, once its options are read and checked.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end the parse too; every other parse error is a bad argument.
    const int parserCode = app.exit(e);
    return parserCode == static_cast<int>(CLI::ExitCodes::Success) ? motorcade::kExitSuccess
                                                                   : motorcade::kExitBadArguments;
  } catch (const std::exception& e) {
    std::cerr << "motorcade: internal error: " << e.what() << "\n";
    return motorcade::kExitInternal;
  }
  if (app.get_subcommands().empty()) std::cout << app.help();
  return exitCode;
}
