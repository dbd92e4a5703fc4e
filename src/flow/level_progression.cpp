// The level progression of the HUD: which scene is played, over the two persisted counters.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/text.h"
#include "hud/ui_manager.h"

namespace motorcade {
namespace {

// Levels won so far; while below the scene count also the build index to resume at.
constexpr const char* kMaxLevelIndex = "MaxLevelIndex";
// Zero-based number of the level being played, for the level reports.
constexpr const char* kLevelNowIndex = "LevelNowIndex";

// A damaged or hand-edited store may hold a negative count; it means no level won yet. Read as
// is, it would send scene 0 to a build index that does not exist and label the level "Level 0".
// A count at the int limit is read one below it, so that the next win, the label and the level
// reports (all count + 1) stay representable.
int32_t LevelsWon(const KeyValueStore& store) {
  return std::clamp(store.GetInt(kMaxLevelIndex), 0, INT32_MAX - 1);
}

}  // namespace

void UIManager::StoredProgressControl() {
  Engine& e = engine();
  KeyValueStore& store = e.store();
  const int b = e.activeBuildIndex();
  if (!store.HasKey(kMaxLevelIndex)) {
    store.SetInt(kMaxLevelIndex, 0);
  } else if (const int m = LevelsWon(store); m != b && b == 0 && useStoredProgress) {
    // Scene 0 opens every launch; it forwards the player to the level reached. Once every
    // scene has been won, only the launch forwards to a random scene: scene 0 opened later is
    // itself a random pick and is played, and with a single scene there is nowhere to go.
    if (e.sceneCount() > m) {
      e.RequestSceneLoad(m);
    } else if (e.sceneLoadCount() == 1 && e.sceneCount() > 1) {
      RandomLevel();
    }
  }
  // Written also when a load was just requested: the scene being left gets them before it goes.
  const int m = LevelsWon(store);
  store.SetInt(kLevelNowIndex, std::max(b, m));
  if (Text* label = textLevel.get()) label->text = "Level " + std::to_string(m + 1);
}

void UIManager::NextLevelControl() {
  Engine& e = engine();
  KeyValueStore& store = e.store();
  const int n = e.sceneCount();
  const int b = e.activeBuildIndex();
  // In order while scenes remain after both the level count and the scene being played (a scene
  // opened out of order may lie beyond the count); otherwise a random scene.
  if (n > LevelsWon(store) + 1 && n > b + 1) {
    store.SetInt(kMaxLevelIndex, b + 1);
    e.RequestSceneLoad(b + 1);
  } else {
    RandomLevel();
    store.SetInt(kMaxLevelIndex, LevelsWon(store) + 1);
  }
}

void UIManager::RandomLevel() {
  Engine& e = Engine::Current();
  const int n = e.sceneCount();
  // With a single scene there is nothing else to pick, and the draw below would never end: the
  // scene is played again.
  if (n < 2) {
    e.RequestSceneLoad(0);
    return;
  }
  const int current = e.activeBuildIndex();
  // The first draw skips scene 0 (the launch scene); a redraw may land on it.
  int k = e.random().Range(1, n);
  while (k == current) k = e.random().Range(0, n);
  e.RequestSceneLoad(k);
}

}  // namespace motorcade
