#pragma once

namespace motorcade {

// RGBA colour; channels run from 0 to 1 (a value above 1 draws as 1).
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace motorcade
