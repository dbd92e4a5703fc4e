#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace motorcade {

// How the game writes a float: the shortest decimal text that reads back as the same 32-bit
// float, with no trailing zeros (17.5, 100, 0.5). Every value from a millionth up to 10^21 is
// written as a plain decimal (100000, 1000000000, 0.000125), so that a wallet never reads
// "1e+05"; a whole number is written exactly (123456792, the float nearest 123456789). Only
// values outside that range take an exponent (1e+21, 1e-07).
// The HUD's money label, the upgrade panel and the SDK files write floats this way.
std::string FloatText(float value);

// The float as a JSON number: its shortest decimal that reads back, always with a point or an
// exponent, in the layout nlohmann-json gives doubles (100.0, 0.1, 0.000125, 16777216.0, 1e+20,
// 1e-07, -0.0). Finite values only.
std::string FloatJsonText(float value);

// The double nearest the shortest decimal that reads back as `value` (finite): a writer of
// doubles that gives each its own shortest form then shows that decimal, exponent and all
// (1e+20 for 1e20f, where the float's exact value is 100000002004087734272; 0.1 for 0.1f).
double ShortestAsDouble(float value);

// Reads a whole text written in C's decimal notation (FloatText's, or any other) as a double;
// none when the text is not a number or has anything after it.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace motorcade
