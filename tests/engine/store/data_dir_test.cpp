/*
 * Checks where the game keeps its data: DataDirFrom picks the folder from two given strings, and
 * DefaultDataDir does so from the process environment. The first can be tested with a plain table,
 * while the second needs the environment changed and put back around it.
 */
#include "engine/store/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace motorcade {
namespace {

TEST(DataDir, FollowsXdgDataHomeOnlyWhenAbsolute) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // A relative XDG value is treated like an empty one and falls back to HOME. With neither usable,
  // the result is an empty path.
  const Case cases[] = {
      {"/data/xdg", "/home/ada", "/data/xdg/motorcade"},
      {"/data/xdg/", "/home/ada", "/data/xdg/motorcade"},
      {"", "/home/ada", "/home/ada/.local/share/motorcade"},
      {"relative/xdg", "/home/ada", "/home/ada/.local/share/motorcade"},
      {"/data/xdg", "", "/data/xdg/motorcade"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataDirFrom(c.xdg, c.home).lexically_normal(),
              std::filesystem::path(c.expected).lexically_normal())
        << "XDG_DATA_HOME=" << c.xdg << " HOME=" << c.home;
  }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied at once, because the pointer from getenv may stop being valid after
    // setenv. An empty old_ means the variable was not set, which differs from set to "".
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value removes the variable for the scope.
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Holds the pointer and not a copy, so the name must outlive this object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDir, DefaultReadsTheEnvironment) {
  ScopedEnv home("HOME", "/home/ada");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/srv/xdg");
    EXPECT_EQ(DefaultDataDir(), std::filesystem::path("/srv/xdg/motorcade"));
  }
  ScopedEnv no_xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(DefaultDataDir(), std::filesystem::path("/home/ada/.local/share/motorcade"));
#ifndef __EMSCRIPTEN__  // a page has no account database (and keeps its store elsewhere)
  // HOME is now overridden twice. Destruction runs in reverse order, so this one puts "/home/ada"
  // back first and the outer one then restores the real value.
  ScopedEnv no_home("HOME", nullptr);
  EXPECT_TRUE(DefaultDataDir().is_absolute());  // the account's home folder
#endif
}

}  // namespace
}  // namespace motorcade
