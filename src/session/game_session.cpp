/*
 * Builds a playable session in a fixed order: types are registered, the content folder is read
 * and, given a contract, checked, and then a store and two SDK adapters go into the engine.
 * Content loading and store opening turn their failures into a SessionError that says which folder
 * or option to change. Start loads a scene through WithStore, so a store that fails during the
 * load is reported in the same form. StoredValues reads the game's keys back in the form that can
 * seed a later in-memory session.
 */
#include "session/game_session.h"

#include <system_error>

#include "engine/content/asset_registry.h"
#include "engine/content/content_checks.h"
#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/component_registry.h"
#include "engine/scene/scene.h"
#include "engine/sdk/jsonl_analytics.h"
#include "engine/sdk/jsonl_social.h"
#include "engine/sdk/recording_sdk.h"
#include "engine/store/data_dir.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "game_components.h"
#include "session/state_hash.h"

namespace motorcade {

namespace {

// What to do about a store that another program holds locked past the wait.
constexpr const char* kBusyHint =
    " (another program is using the store: close it, or give another folder with --data-dir)";

}  // namespace

// The static's initializer runs on the first call and is skipped afterwards, even when threads
// call at once, so several sessions in one program do not register the types twice.
void EnsureComponentsRegistered() {
  static const bool registered = [] {
    RegisterAllComponents(ComponentRegistry::Global());
    RegisterAllAssets(AssetRegistry::Global());
    return true;
  }();
  (void)registered;
}

GameSession::GameSession(SessionOptions options)
    : engine_([&] {
        // The config is copied so that options.seed replaces whatever seed options.engine carries.
        EngineConfig config = options.engine;
        config.seed = options.seed;
        return config;
      }()) {
  EnsureComponentsRegistered();

  // Content first: a bad folder must not touch the player's store.
  const auto& dir = options.contentDir;
  // With an error code these checks return false instead of throwing, so an unreadable path also
  // ends in the SessionError below.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    throw SessionError("the content folder " + dir.string() +
                       (std::filesystem::exists(dir, ec) ? " is not a folder" : " does not exist") +
                       " (give --content)");
  }
  try {
    content_ = std::make_shared<ContentLibrary>(dir);
    engine_.SetLayers(content_->ReadLayers());
    LoadBuildList(content_, engine_.scenes());
  } catch (const ContentError& e) {
    throw SessionError(std::string("the content cannot be loaded: ") + e.what());
  }
  // Start would refuse scene 0 here too, but with the senseless range "0 to -1".
  if (engine_.sceneCount() == 0)
    throw SessionError("the content folder " + dir.string() + " lists no scenes in build.json");
  if (options.contract != nullptr) {
    const std::vector<std::string> problems = CheckContent(*content_, *options.contract);
    if (!problems.empty()) {
      std::string more;
      // Three problems give the first one in full plus "(and 2 more ...)".
      if (problems.size() > 1) {
        more =
            " (and " + std::to_string(problems.size() - 1) + " more: `motorcade check` lists them)";
      }
      throw SessionError("the content cannot be played: " + problems.front() + more);
    }
  }

  // This branch returns with dataDir_ still empty, which is how StoreProblem knows that there is
  // no folder to name.
  if (options.memoryStore) {
    auto store = std::make_unique<MemoryStore>();
    for (const auto& [key, value] : *options.memoryStore) {
      if (const auto* i = std::get_if<int32_t>(&value)) {
        store->SetInt(key, *i);
      } else {
        store->SetFloat(key, std::get<float>(value));
      }
    }
    SetWatchedStore(std::move(store));
    engine_.SetAnalytics(std::make_unique<RecordingAnalytics>());
    engine_.SetSocial(std::make_unique<RecordingSocial>());
    return;
  }

  try {
    // Assigned before anything is created, so the handlers below can name the folder.
    dataDir_ = options.dataDir ? *options.dataDir : DefaultDataDir();
    std::filesystem::create_directories(dataDir_);
    SetWatchedStore(std::make_unique<SqliteStore>(dataDir_ / kStoreFileName));
    engine_.SetAnalytics(std::make_unique<JsonlAnalytics>(dataDir_));
    engine_.SetSocial(std::make_unique<JsonlSocial>(dataDir_));
  } catch (const StoreError& e) {
    throw SessionError("the data folder " + dataDir_.string() + " cannot be used: " + e.what() +
                       (e.busy() ? kBusyHint : " (give another one with --data-dir)"));
  } catch (const std::exception& e) {
    throw SessionError("the data folder " + dataDir_.string() + " cannot be used: " + e.what() +
                       " (give another one with --data-dir)");
  }
}

GameSession::~GameSession() = default;

void GameSession::SetWatchedStore(std::unique_ptr<KeyValueStore> store) {
  auto watched = std::make_unique<WatchedStore>(std::move(store));
  // The raw pointer is taken before the move. Moving the unique_ptr hands over ownership without
  // relocating the object, so store_ stays valid for as long as the engine keeps this store.
  store_ = watched.get();
  engine_.SetStore(std::move(watched));
}

void GameSession::Start(int level) {
  // Just -1 is mapped to 0. In a build of 5 scenes, 4 is accepted while 5 and -2 are refused.
  const int index = level == -1 ? 0 : level;
  if (index < 0 || index >= engine_.sceneCount())
    throw SessionError("there is no level " + std::to_string(level) + ": the build has " +
                       std::to_string(engine_.sceneCount()) + " scenes (0 to " +
                       std::to_string(engine_.sceneCount() - 1) + ")");
  WithStore([&] { engine_.LoadScene(index); });
}

SessionError GameSession::StoreProblem(const StoreError& e) const {
  if (dataDir_.empty()) return SessionError(std::string("the game's store failed: ") + e.what());
  return SessionError(
      "the data folder " + dataDir_.string() + " cannot be used: " + e.what() +
      (e.busy() ? kBusyHint : " (make it writable, or give another one with --data-dir)"));
}

std::map<std::string, StoredValue> GameSession::StoredValues() {
  std::map<std::string, StoredValue> values;
  KeyValueStore& store = engine_.store();
  for (const std::string& key : GameStoreKeys()) {
    // An absent key is left out rather than reported as zero, so a session seeded from this map
    // lacks it too.
    if (!store.HasKey(key)) continue;
    // The game writes "Money" as a float and every other key as an int.
    if (key == "Money") {
      // The getter's return type picks the variant's alternative, and that later decides between
      // SetInt and SetFloat.
      values[key] = store.GetFloat(key);
    } else {
      values[key] = store.GetInt(key);
    }
  }
  return values;
}

}  // namespace motorcade
