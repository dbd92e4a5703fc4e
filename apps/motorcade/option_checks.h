#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>

namespace motorcade {

// Checks of option values that name the value and the allowed range in plain numbers. The
// parser puts the option's name in front: "--levels: 0 is out of range; give a whole number
// from 1 to 1000000".

// A whole number from `lowest` to `highest`.
CLI::Validator WholeNumber(int64_t lowest, int64_t highest);
// A finite decimal number from `lowest` to `highest` (NaN and infinities are refused).
CLI::Validator FiniteNumber(double lowest, double highest);
// A path that is not empty: an unset variable in a script must not stand for a default
// (`kind` is "file" or "folder").
CLI::Validator NonEmptyPath(const std::string& kind);
// A window size WIDTHxHEIGHT, each side from `lowest` to `highest` pixels.
CLI::Validator PixelSize(int lowest, int highest);

}  // namespace motorcade
