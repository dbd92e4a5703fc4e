#pragma once

#include <string>

namespace motorcade {

// The program's exit codes, the same for every subcommand. The command-line parser's own codes
// are mapped onto these (a bad option or value is a bad argument).
enum ExitCode : int {
  kExitSuccess = 0,        // the command did what was asked
  kExitGameOutcome = 1,    // a level did not end within the time limit (`run`, `replay`); the
                           // window was closed before the asked frames were played (`play`)
  kExitBadArguments = 2,   // an unknown option, a bad or out-of-range value, an empty path, an
                           // input file that cannot be read, an output file that cannot be
                           // written or is one of the player's files
  kExitBadContent = 3,     // the content folder or the data folder cannot be used: content that
                           // does not load or breaks the authoring contract, a store that cannot
                           // be opened, read or written
  kExitReplayDiffers = 4,  // `replay --verify`: the end state differs from the recorded one
  kExitSoakFailed = 5,     // `run`: a soak check failed (named on standard error)
  kExitNoWindow = 6,       // `play`: no display, or the window cannot be opened
  kExitInternal = 7,       // a fault of the program itself; the message says what happened
};

// The table above as the help text prints it.
std::string ExitCodeTable();

}  // namespace motorcade
