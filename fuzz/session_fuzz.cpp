// The whole game session under mutated content: the input replaces files of a copy of the
// shipped content folder (a scene, templates, the upgrade tables, sound clips), and the session
// loads it with the authoring contract and plays its first level headless, steered by the
// autopilot that buys upgrades, for a bounded number of frames. Oracle: refused content ends
// with a SessionError; nothing crashes, trips a sanitizer, aborts or runs past the frame budget.
//
// Input: sections "=====<file under the content folder>\n<its new text>", one per file.
// scripts/fuzz.sh builds the seed corpus from the shipped content.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "authoring_contract.h"
#include "engine/content/content_checks.h"
#include "engine/content/content_folder.h"
#include "session/autopilot.h"
#include "session/game_session.h"
#include "session/headless_run.h"

namespace motorcade {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMark = "=====";

// The files an input may replace: what a level designer edits.
bool Replaceable(const std::string& name) {
  return name == "upgrades.json" || name == "build.json" || name.starts_with("scenes/") ||
         name.starts_with("templates/") || name.starts_with("audio/");
}

// libFuzzer's timers interrupt system calls: a copy cut short by EINTR is made again.
void CopyFolder(const fs::path& from, const fs::path& to) {
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::remove_all(to, error);
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (!error) return;
  }
  throw fs::filesystem_error("cannot copy the content folder", from, to, error);
}

struct Folders {
  Folders() {
    base = fs::temp_directory_path() / ("motorcade_session_fuzz_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    CopyFolder(MOTORCADE_FUZZ_CONTENT, base / "pristine");
    // One scene: a run loads and checks one level, so the budget goes to playing it.
    std::ofstream(base / "pristine/build.json") << R"({"scenes": ["scenes/level_1.json"]})";
    AddAuthoringContract(contract);
    EnsureComponentsRegistered();
  }
  fs::path base;
  ContentChecks contract;
};

}  // namespace
}  // namespace motorcade

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace motorcade;
  static Folders folders;
  const fs::path content = folders.base / "content";
  CopyFolder(folders.base / "pristine", content);

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = input.find(kMark); at != std::string_view::npos;) {
    const std::size_t nameStart = at + kMark.size();
    const std::size_t nameEnd = input.find('\n', nameStart);
    if (nameEnd == std::string_view::npos) break;
    const std::size_t next = input.find(kMark, nameEnd);
    const std::string name =
        ContentFolder::Normalise(std::string(input.substr(nameStart, nameEnd - nameStart)));
    const std::string_view text = input.substr(
        nameEnd + 1, (next == std::string_view::npos ? input.size() : next) - nameEnd - 1);
    if (!name.empty() && Replaceable(name)) {
      fs::create_directories((content / name).parent_path());
      std::ofstream(content / name, std::ios::binary) << text;
    }
    at = next;
  }

  SessionOptions options;
  options.contentDir = content;
  options.memoryStore = std::map<std::string, StoredValue>{{"Money", 2000.0f}};
  options.contract = &folders.contract;
  try {
    GameSession session(std::move(options));
    session.Start(-1);
    Autopilot autopilot(Autopilot::Options{.buy = true});
    RunOptions run;
    run.dt = 1.0f / 20.0f;
    run.maxLevelSeconds = 60;  // the frame budget: 1,200 frames, then the run stops
    run.tailFrames = 40;
    run.keepInputs = false;
    (void)PlayHeadless(session, run, autopilot, {});
  } catch (const SessionError&) {
    // Refused content, or a store write refused: the program says so and exits with code 3.
  }
  return 0;
}
