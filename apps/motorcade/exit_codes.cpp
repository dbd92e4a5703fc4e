/*
 * Holds the exit code table that main prints as the footer of the help. The numbers are typed into
 * the text and not taken from the ExitCode enum, so a code added or changed there must be changed
 * here too. The pieces join into one string, so each row needs its own line break.
 */
#include "exit_codes.h"

namespace motorcade {

std::string ExitCodeTable() {
  return "Exit codes:\n"
         "  0  the command did what was asked (won and lost levels alike)\n"
         "  1  a game outcome: a level did not end within the time limit; play: the window\n"
         "     was closed before the asked frames were played\n"
         "  2  bad arguments or files: an unknown option, a bad or out-of-range value, an\n"
         "     empty path, an input file that cannot be read, an output file that cannot\n"
         "     be written or is one of the player's files\n"
         "  3  the content or the data folder cannot be used (content that does not load or\n"
         "     breaks the authoring contract, a store that cannot be opened or written)\n"
         "  4  replay --verify: the end state differs from the recorded one\n"
         "  5  run: a soak check failed (named on standard error)\n"
         "  6  play: no display, or the window cannot be opened\n"
         "  7  a fault of the program itself\n";
}

}  // namespace motorcade
