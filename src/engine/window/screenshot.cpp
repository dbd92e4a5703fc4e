/*
 * Looks up single pixels of a captured frame and writes the whole frame out as a PNG through
 * stb_image_write.
 */
#include "engine/window/screenshot.h"

#include <stb_image_write.h>

#include <stdexcept>

namespace motorcade {

// Rows are stored from the top, so y is flipped: with height 4, y = 0 reads row 3. An index past
// the end of rgb throws std::out_of_range.
std::array<uint8_t, 3> Screenshot::At(int x, int y) const {
  const auto i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)) *
                 3;
  return {rgb.at(i), rgb.at(i + 1), rgb.at(i + 2)};
}

void Screenshot::SavePng(const std::filesystem::path& file) const {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width * height * 3))
    throw std::runtime_error("no frame to write to " + file.string());
  if (stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3) == 0)
    throw std::runtime_error("cannot write the screenshot " + file.string());
}

}  // namespace motorcade
