#pragma once

#include <charconv>
#include <string>

namespace motorcade {

// How the HUD writes a float: the shortest decimal text that reads back as the same 32-bit
// float, with no trailing zeros (17.5, 100, 0.5). Used by the money label and the upgrade panel
// so that a price and the wallet it is compared with never read differently.
inline std::string FloatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace motorcade
