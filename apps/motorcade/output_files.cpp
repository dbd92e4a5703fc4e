/*
 * Tests and opens output files, and words each failure from the system's error code.
 */
#include "output_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace motorcade {
namespace {

std::string Refusal(const std::string& what, const std::string& path, int error) {
  return "the " + what + " " + path + " cannot be written: " + std::strerror(error);
}

}  // namespace

std::optional<std::string> OpenOutput(const std::string& what, const std::string& path,
                                      std::ofstream& out) {
  // A stream need not set errno when it fails, so an old value is cleared first and EIO stands in
  // when none was set.
  errno = 0;
  out.open(path, std::ios::trunc);
  if (!out) return Refusal(what, path, errno != 0 ? errno : EIO);
  return std::nullopt;
}

std::optional<std::string> CheckWritable(const std::string& what, const std::string& path) {
  // Without O_CREAT and O_TRUNC an existing file is opened but neither made nor emptied.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (errno != ENOENT) return Refusal(what, path, errno);
  // O_EXCL ensures that the file unlinked below was made here: one that appears in between gives a
  // refusal instead. A missing folder fails here with ENOENT again.
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Refusal(what, path, errno);
  ::close(fd);
  ::unlink(path.c_str());
  return std::nullopt;
}

}  // namespace motorcade
