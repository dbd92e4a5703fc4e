#pragma once

// Shared pieces of the whole-level scenarios: the real content folder, temporary data folders,
// the program run as a child process, and a scripted player that drives into a crash wall.

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/angles.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "engine/store/key_value_store.h"
#include "flow/game_manager.h"
#include "hazards/track_triggers.h"
#include "session/autopilot.h"
#include "session/game_session.h"
#include "session/headless_run.h"
#include "support/temp_folder.h"
#include "vehicles/president.h"

namespace motorcade::scenario {

inline std::filesystem::path ContentDir() {
  return std::filesystem::path(MOTORCADE_SOURCE_DIR) / "content";
}

// Data folders of the scenarios: fresh, removed afterwards.
using TempDir = TempFolder;

struct ProgramResult {
  int exitCode = -1;  // -1: the program did not exit normally (a crash)
  std::string out;    // standard output and standard error together
};

inline std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the built program with `args` and waits for it. `environment` changes the program's
// environment: "NAME=value" sets a variable, "-NAME" removes one.
inline ProgramResult RunProgram(const std::vector<std::string>& args,
                                const std::vector<std::string>& environment = {}) {
  std::string command = "env";
  for (const auto& e : environment) {
    const bool remove = e.starts_with('-');
    command.append(remove ? " -u " : " ").append(Quote(remove ? e.substr(1) : e));
  }
  command.append(" ").append(Quote(MOTORCADE_BINARY));
  for (const auto& a : args) command.append(" ").append(Quote(a));
  command += " 2>&1";
  ProgramResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file of a folder with its bytes: equal snapshots mean nothing was written.
inline std::vector<std::pair<std::string, std::string>> Snapshot(const std::filesystem::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file())
      files.emplace_back(std::filesystem::relative(e.path(), dir).string(), ReadFile(e.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Plays with the autopilot until the wallet holds money, then steers the president at the
// nearest crash wall ahead of it, as a finger dragging sideways would.
class WallSeeker final : public InputSource {
 public:
  FrameInput Next(Engine& engine) override {
    GameManager* gm = GameManager::instance.get();
    President* president = gm != nullptr ? gm->president.get() : nullptr;
    if (!seeking_ && president != nullptr && president->isMoving &&
        engine.store().GetFloat("Money") > 0) {
      seeking_ = true;
    }
    FrameInput f = autopilot_.Next(engine);
    if (!seeking_ || president == nullptr || gm->levelFailed || gm->levelSuccess) return f;
    const Vec3 pos = president->transform().position();
    const Crashable* target = nullptr;
    for (Crashable* wall : engine.scene().FindObjectsOfType<Crashable>()) {
      const float dz = wall->transform().position().z - pos.z;
      if (dz > 8 && (target == nullptr || dz < target->transform().position().z - pos.z))
        target = wall;
    }
    if (target == nullptr) return f;
    const Vec3 aim = target->transform().position();
    const float wanted = std::atan2(aim.x - pos.x, aim.z - pos.z) * kRadToDeg;
    const float yaw = DeltaAngle(0.0f, president->transform().eulerAngles().y);
    const float turn = std::clamp(DeltaAngle(yaw, wanted), -3.0f, 3.0f);
    const float dt = 1.0f / 60.0f;
    f.pointerHeld = true;
    f.mouseX = turn / (1000.0f * dt * dt * gm->rotSpeed);
    return f;
  }

 private:
  Autopilot autopilot_{Autopilot::Options{}};
  bool seeking_ = false;
};

}  // namespace motorcade::scenario
