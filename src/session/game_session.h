#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/key_value_store.h"
#include "session/input_record.h"
#include "session/watched_store.h"

namespace motorcade {

class ContentChecks;
class ContentLibrary;

// A reason the program cannot start a session: bad content, an unusable data folder, a level
// index outside the build. The message says what to fix.
class SessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SessionOptions {
  std::filesystem::path contentDir;
  // The folder of the persistent store and the SDK files; none: the user's data folder.
  std::optional<std::filesystem::path> dataDir;
  // Keep the store in memory, starting from these values, and record the SDK calls instead of
  // writing them (replays must not touch the player's files).
  std::optional<std::map<std::string, StoredValue>> memoryStore;
  uint32_t seed = 1;
  EngineConfig engine;
  // The authoring contract: when given, content that breaks any of its rules is refused before
  // the first scene opens, with the line `check` prints for it. Every scene of the build is
  // checked, since the random phase may open any of them.
  const ContentChecks* contract = nullptr;
};

// The game as the program runs it: the engine with the content's build list, the player's store
// and the two SDK adapters. Window and headless runs share it.
class GameSession {
 public:
  explicit GameSession(SessionOptions options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  [[nodiscard]] Engine& engine() { return engine_; }
  // The engine's store, which reports every write to its listeners.
  [[nodiscard]] WatchedStore& store() { return *store_; }
  [[nodiscard]] const std::filesystem::path& dataDir() const { return dataDir_; }

  // Opens the first scene: `level` (a build index) or, for -1, scene 0 as a fresh launch does
  // (which may forward to the stored level). Any other index outside the build is refused.
  void Start(int level);
  // The game's keys as the store holds them now.
  [[nodiscard]] std::map<std::string, StoredValue> StoredValues();

  // Runs `play` (scene loads, frames); a store that fails on the way (a write refused, a file
  // that became unwritable) ends it with a SessionError saying which store and what to do,
  // the same reason as a data folder that cannot be used at the start.
  template <class Play>
  auto WithStore(Play&& play) -> decltype(play()) {
    try {
      return play();
    } catch (const StoreError& e) {
      throw StoreProblem(e);
    }
  }

 private:
  void SetWatchedStore(std::unique_ptr<KeyValueStore> store);
  [[nodiscard]] SessionError StoreProblem(const StoreError& e) const;

  Engine engine_;
  std::shared_ptr<ContentLibrary> content_;
  std::filesystem::path dataDir_;
  WatchedStore* store_ = nullptr;  // owned by the engine
};

// Registers every component type with the global registry, once per program.
void EnsureComponentsRegistered();

}  // namespace motorcade
