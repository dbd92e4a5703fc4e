#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/engine.h"

namespace motorcade {

class ContentLibrary;

// The game as the window plays it: the engine with the content's build list, the player's
// store in the data folder and the two SDK adapters writing there. A minimal set-up for the
// window until the shared game session of the headless runner takes its place.
class PlaySession {
 public:
  struct Options {
    std::filesystem::path contentDir;
    std::optional<std::filesystem::path> dataDir;  // none: the user's data folder
    uint32_t seed = 1;
  };

  // Throws ContentError (bad content), StoreError (unusable store) or std::runtime_error (a data
  // folder that cannot be written), each naming what to fix.
  explicit PlaySession(const Options& options);
  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  [[nodiscard]] Engine& engine() { return engine_; }
  // Opens `level` (a build index) or, when negative, scene 0 as a fresh launch does. Throws
  // std::out_of_range naming the build's size for an index outside it.
  void Start(int level);

 private:
  Engine engine_;
  std::shared_ptr<ContentLibrary> content_;
};

}  // namespace motorcade
