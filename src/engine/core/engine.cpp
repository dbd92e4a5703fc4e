#include "engine/core/engine.h"

#include "engine/scene/scene.h"
#include "engine/sdk/recording_sdk.h"
#include "engine/store/memory_store.h"

namespace motorcade {
namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config),
      random_(config.seed),
      store_(std::make_unique<MemoryStore>()),
      analytics_(std::make_unique<RecordingAnalytics>()),
      social_(std::make_unique<RecordingSocial>()) {
  g_current = this;
}

Engine::~Engine() {
  g_current = this;  // components may reach the engine while the scene goes
  scene_.reset();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::SetStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }
void Engine::SetAnalytics(std::unique_ptr<AnalyticsSdk> sdk) { analytics_ = std::move(sdk); }
void Engine::SetSocial(std::unique_ptr<SocialSdk> sdk) { social_ = std::move(sdk); }

int Engine::activeBuildIndex() const { return scene_ ? scene_->buildIndex() : -1; }

void Engine::LoadScene(int buildIndex) {
  g_current = this;
  if (buildIndex < 0 || buildIndex >= scenes_.count()) {
    log_.Warning("Scene load refused: build index " + std::to_string(buildIndex) +
                 " is outside the scene list (0 to " + std::to_string(scenes_.count() - 1) + ")");
    return;
  }
  // The old scene goes first, so references into it read empty while the new one is created.
  scene_.reset();
  const auto& entry = scenes_.at(buildIndex);
  scene_ = std::make_unique<Scene>(*this, entry.name, buildIndex);
  ++sceneLoads_;
  Scene::BuildBatch batch(*scene_);
  entry.build(*scene_);
}

void Engine::RequestSceneLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= scenes_.count()) {
    log_.Warning("Scene load refused: build index " + std::to_string(buildIndex) +
                 " is outside the scene list (0 to " + std::to_string(scenes_.count() - 1) + ")");
    return;
  }
  // Also outside a frame (a creation step during a load): the load follows the next frame.
  pendingLoad_ = buildIndex;
}

// The frame order; docs/frame-order.md describes each phase.
void Engine::Step(float dt, const FrameInput& input) {
  g_current = this;
  inFrame_ = true;
  time_.BeginFrame(dt);
  input_.SetFrame(input);
  if (scene_) {
    Scene& s = *scene_;
    s.RunStarts();
    s.ForEachSystem([](SceneSystem& sys) { sys.OnInput(); });
    s.ForEachSystem([dt](SceneSystem& sys) { sys.OnPhysics(dt); });
    s.RunStarts();  // what the press and the contacts made or switched on
    s.RunFrameSteps();
    s.RunSequences();
    s.ForEachSystem([dt](SceneSystem& sys) { sys.OnAnimation(dt); });
    s.RunLateFrameSteps();
    s.ForEachSystem([dt](SceneSystem& sys) { sys.OnEndOfFrame(dt); });
    s.FlushDestroyed();
  }
  inFrame_ = false;
  if (pendingLoad_) {
    const int next = *pendingLoad_;
    pendingLoad_.reset();
    LoadScene(next);
  }
}

}  // namespace motorcade
