#pragma once

#include <filesystem>

namespace motorcade {

// Where the program finds what it was installed with, relative to its own file, so that an
// installed or copied program works wherever it lies:
//   PREFIX/bin/motorcade                     the program
//   PREFIX/share/motorcade/                  the content (build.json, scenes, templates, audio)
//   PREFIX/lib/motorcade/libmotorcade_play.so  the window module
// In the build folder the content is a link beside the program and the module lies beside it.

// The folder that holds the running program.
std::filesystem::path ProgramDir();

// The content folder to use when --content is not given: $MOTORCADE_CONTENT when set, else
// the installed content, else the content beside the program. Empty when none exists.
std::filesystem::path DefaultContentDir();

// The window module `play` loads: beside the program, else where the install puts it.
std::filesystem::path PlayModulePath();

}  // namespace motorcade
