#pragma once

#include <memory>
#include <optional>

#include "engine/core/debug_log.h"
#include "engine/core/haptics.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/scene_list.h"
#include "engine/core/time.h"
#include "engine/math/vec.h"
#include "engine/scene/layer_matrix.h"

namespace motorcade {

class AnalyticsSdk;
class KeyValueStore;
class Scene;
class SocialSdk;

struct EngineConfig {
  uint32_t seed = 1;
  Vec2 screenSize{1080, 1920};       // pixels; a portrait phone screen
  float physicsStep = 1.0f / 60.0f;  // seconds per fixed physics step
  LayerMatrix layers = {};  // which physics layers meet; read by each scene's world when it is made
};

// The host engine: clock, random, log, input, persistent store, the two SDKs, the scene list and
// the running scene. Engine::Step runs one frame in the order of docs/frame-order.md.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine whose frame is running (or the last one created). Static game operations reach
  // the engine through it.
  static Engine& Current();
  static bool HasCurrent();

  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] const Time& time() const { return time_; }
  [[nodiscard]] Random& random() { return random_; }
  [[nodiscard]] DebugLog& log() { return log_; }
  [[nodiscard]] Haptics& haptics() { return haptics_; }
  [[nodiscard]] const Input& input() const { return input_; }
  [[nodiscard]] const EngineConfig& config() const { return config_; }
  [[nodiscard]] Vec2 screenSize() const { return config_.screenSize; }
  void SetScreenSize(Vec2 size) { config_.screenSize = size; }
  // Scenes loaded from now on use these layers (the running scene's world keeps its own).
  void SetLayers(const LayerMatrix& layers) { config_.layers = layers; }

  // Services: the engine owns them. Defaults: an in-memory store and SDKs that only record.
  [[nodiscard]] KeyValueStore& store() { return *store_; }
  void SetStore(std::unique_ptr<KeyValueStore> store);
  [[nodiscard]] AnalyticsSdk& analytics() { return *analytics_; }
  void SetAnalytics(std::unique_ptr<AnalyticsSdk> sdk);
  [[nodiscard]] SocialSdk& social() { return *social_; }
  void SetSocial(std::unique_ptr<SocialSdk> sdk);

  [[nodiscard]] SceneList& scenes() { return scenes_; }
  [[nodiscard]] int sceneCount() const { return scenes_.count(); }
  // Build index of the running scene, or -1 when none is loaded.
  [[nodiscard]] int activeBuildIndex() const;
  [[nodiscard]] bool hasScene() const { return scene_ != nullptr; }
  [[nodiscard]] Scene& scene() { return *scene_; }
  // How many scenes have been loaded so far: tells a new scene from the one before it.
  [[nodiscard]] int sceneLoadCount() const { return sceneLoads_; }

  // Replaces the running scene now (program start, tests). Outside a frame only.
  void LoadScene(int buildIndex);
  // Asks for the scene `buildIndex` to replace the running one after the current frame. The
  // last request of a frame wins. Indexes outside the scene list are refused with a warning.
  void RequestSceneLoad(int buildIndex);
  [[nodiscard]] std::optional<int> pendingSceneLoad() const { return pendingLoad_; }

  // One frame of `dt` seconds with the player's input for it.
  void Step(float dt, const FrameInput& input = {});

 private:
  EngineConfig config_;
  Time time_;
  Random random_;
  DebugLog log_;
  Haptics haptics_;
  Input input_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<AnalyticsSdk> analytics_;
  std::unique_ptr<SocialSdk> social_;
  SceneList scenes_;
  std::unique_ptr<Scene> scene_;
  std::optional<int> pendingLoad_;
  int sceneLoads_ = 0;
  bool inFrame_ = false;
};

}  // namespace motorcade
