/*
 * Reads single pixels from a captured RGB frame and saves the frame as a PNG. Saving first encodes
 * the whole image into memory, then writes it out, so a failed encoding leaves an existing file
 * untouched.
 */
#include "engine/window/screenshot.h"

#include <fcntl.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace motorcade {
namespace {

void Append(void* context, void* data, int size) {
  auto& bytes = *static_cast<std::vector<uint8_t>*>(context);
  const auto* from = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), from, from + size);
}

// Writes every byte and closes the file, with the reason of the first failure: a full device
// takes the opening and refuses the bytes, and only the write or the close says so.
int WriteAll(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked; the loop goes on from `done`.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved before close, which may overwrite errno; a write of 0 bytes sets no errno, so it
      // counts as EIO.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      return error;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace

std::array<uint8_t, 3> Screenshot::At(int x, int y) const {
  // Row y = 0 is the last one stored: with width 4 and height 2, At(1, 0) gives (1 * 4 + 1) * 3 =
  // 15, so bytes 15 to 17.
  const auto i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)) *
                 3;
  return {rgb.at(i), rgb.at(i + 1), rgb.at(i + 2)};
}

void Screenshot::SavePng(const std::filesystem::path& file) const {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width * height * 3))
    throw std::runtime_error("no frame to write to " + file.string());
  std::vector<uint8_t> png;
  if (stbi_write_png_to_func(Append, &png, width, height, 3, rgb.data(), width * 3) == 0)
    throw std::runtime_error("the frame could not be encoded as PNG for " + file.string());
  if (const int error = WriteAll(file, png); error != 0) {
    throw std::runtime_error("the screenshot file " + file.string() +
                             " cannot be written: " + std::strerror(error));
  }
}

}  // namespace motorcade
