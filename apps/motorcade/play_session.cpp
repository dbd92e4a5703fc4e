/*
 * Builds the engine that the window plays and opens its first scene. Construction goes from
 * component types to the build list and then to the store and the two adapters, which share one
 * data folder. Start comes afterwards and does the loading of the chosen scene.
 */
#include "play_session.h"

#include <stdexcept>
#include <string>

#include "engine/content/content_library.h"
#include "engine/core/component_registry.h"
#include "engine/sdk/jsonl_analytics.h"
#include "engine/sdk/jsonl_social.h"
#include "engine/store/data_dir.h"
#include "engine/store/sqlite_store.h"
#include "game_components.h"

namespace motorcade {
namespace {

void RegisterComponentsOnce() {
  // The static's initializer runs on the first call only, so a second session in the process does
  // not register into the global registry again.
  static const bool registered = [] {
    RegisterAllComponents(ComponentRegistry::Global());
    return true;
  }();
  (void)registered;
}

}  // namespace

PlaySession::PlaySession(const Options& options) : engine_(EngineConfig{.seed = options.seed}) {
  RegisterComponentsOnce();
  content_ = std::make_shared<ContentLibrary>(options.contentDir);
  LoadBuildList(content_, engine_.scenes());
  const std::filesystem::path dataDir = options.dataDir ? *options.dataDir : DefaultDataDir();
  std::filesystem::create_directories(dataDir);
  engine_.SetStore(std::make_unique<SqliteStore>(dataDir / kStoreFileName));
  engine_.SetAnalytics(std::make_unique<JsonlAnalytics>(dataDir));
  engine_.SetSocial(std::make_unique<JsonlSocial>(dataDir));
}

PlaySession::~PlaySession() = default;

void PlaySession::Start(int level) {
  const int count = engine_.sceneCount();
  // With 5 scenes, 4 loads and 5 throws; a negative level becomes scene 0 below.
  if (level >= count)
    throw std::out_of_range("--level " + std::to_string(level) + " is outside the build of " +
                            std::to_string(count) + " scenes (0.." + std::to_string(count - 1) +
                            ")");
  engine_.LoadScene(level < 0 ? 0 : level);
}

}  // namespace motorcade
