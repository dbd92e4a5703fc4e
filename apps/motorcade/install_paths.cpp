/*
 * Finds the program's own folder through /proc and derives the content folder and the window
 * module from it, so the current directory matters only when that link cannot be read.
 */
#include "install_paths.h"

#include <cstdlib>
#include <system_error>

#include "play_options.h"

namespace motorcade {
namespace {

bool IsContent(const std::filesystem::path& dir) {
  std::error_code error;
  // A folder counts as content only when it holds build.json; an unreadable path counts as none.
  return std::filesystem::is_regular_file(dir / "build.json", error);
}

}  // namespace

std::filesystem::path ProgramDir() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path(".") : self.parent_path();
}

std::filesystem::path DefaultContentDir() {
  // The variable wins untested, even when its folder has no build.json; set but empty, it counts
  // as unset.
  if (const char* chosen = std::getenv("MOTORCADE_CONTENT"); chosen != nullptr && *chosen != 0)
    return chosen;
  const std::filesystem::path dir = ProgramDir();
  for (const std::filesystem::path& candidate : {dir / MOTORCADE_DATA_FROM_BIN, dir / "content"}) {
    if (IsContent(candidate)) return candidate.lexically_normal();
  }
  return {};
}

std::filesystem::path PlayModulePath() {
  const std::filesystem::path dir = ProgramDir();
  std::error_code error;
  if (std::filesystem::exists(dir / kPlayModuleFile, error)) return dir / kPlayModuleFile;
  return (dir / MOTORCADE_MODULE_FROM_BIN / kPlayModuleFile).lexically_normal();
}

}  // namespace motorcade
