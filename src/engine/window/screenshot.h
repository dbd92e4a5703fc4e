#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace motorcade {

// One drawn frame as 8-bit RGB pixels, rows from the top of the window down.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  // The pixel at `x` from the left and `y` from the bottom (the input's convention).
  [[nodiscard]] std::array<uint8_t, 3> At(int x, int y) const;
  // Writes a PNG file; throws std::runtime_error naming the file and the reason when any of it
  // cannot be written.
  void SavePng(const std::filesystem::path& file) const;
};

}  // namespace motorcade
