#pragma once

// The built program as the reliability tests run it: a child process on a content folder of
// playable levels and a data folder of its own.

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_folder.h"

namespace motorcade::reliability {

// Why the tests that need levels skip without them.
inline constexpr const char* kNoLevels =
    "the content folder has no playable levels (set MOTORCADE_TEST_CONTENT to one)";

struct Exit {
  bool signaled = false;
  int code = -1;   // the exit code, when not signaled
  int signal = 0;  // the signal, when signaled
};

// The content the runs play: $MOTORCADE_TEST_CONTENT when set, else the project's content/.
// Nothing when that folder's build list has fewer than two scenes (a stub without levels).
inline std::optional<std::filesystem::path> PlayableContent() {
  const char* chosen = std::getenv("MOTORCADE_TEST_CONTENT");
  const std::filesystem::path dir = chosen != nullptr && *chosen != '\0'
                                        ? std::filesystem::path(chosen)
                                        : std::filesystem::path(MOTORCADE_SOURCE_DIR) / "content";
  std::ifstream build(dir / "build.json");
  const nlohmann::json list = nlohmann::json::parse(build, nullptr, false);
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array() ||
      list["scenes"].size() < 2) {
    return std::nullopt;
  }
  return dir;
}

// Starts `motorcade ARGS...` with stdout and stderr sent to `output` (or /dev/null).
inline pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& output = {}) {
  std::vector<std::string> argv = {MOTORCADE_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int out =
      ::open(output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  execv(raw[0], raw.data());
  _exit(127);
}

inline Exit Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  Exit e;
  e.signaled = WIFSIGNALED(status);
  if (e.signaled) e.signal = WTERMSIG(status);
  if (WIFEXITED(status)) e.code = WEXITSTATUS(status);
  return e;
}

// Runs the program to its end; `output` receives what it printed.
inline Exit Run(const std::vector<std::string>& args, std::string* output = nullptr) {
  const TempFolder scratch;
  const std::filesystem::path file = scratch.path() / "out.txt";
  const Exit e = Wait(Spawn(args, file));
  if (output != nullptr) {
    std::ifstream in(file);
    output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return e;
}

}  // namespace motorcade::reliability
