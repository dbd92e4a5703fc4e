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

// Reads a whole text written in C's decimal notation (FloatText's, or any other) as a double;
// none when the text is not a number or has anything after it.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace motorcade
