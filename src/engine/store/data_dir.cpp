#include "engine/store/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/store/key_value_store.h"

namespace motorcade {
namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// HOME is unset under some service managers; the account database still knows the folder.
std::string AccountHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir) {
    return {};
  }
  return found->pw_dir;
}

}  // namespace

std::filesystem::path DataDirFrom(std::string_view xdg_data_home, std::string_view home) {
  // A relative XDG_DATA_HOME is to be ignored: it would move with the working folder.
  const std::filesystem::path xdg(xdg_data_home);
  if (xdg.is_absolute()) return xdg / "motorcade";
  if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / "motorcade";
  return {};
}

std::filesystem::path DefaultDataDir() {
  std::filesystem::path dir = DataDirFrom(Environment("XDG_DATA_HOME"), Environment("HOME"));
  if (dir.empty()) dir = DataDirFrom("", AccountHome());
  if (dir.empty()) {
    throw StoreError("cannot find the data folder: set XDG_DATA_HOME or HOME, or give --data-dir");
  }
  return dir;
}

}  // namespace motorcade
