#pragma once

// The game as a player meets it: the two small streets of tests/data/two_levels, read by the real
// loader with every component and asset kind registered, played through pointer presses at the
// HUD's widget rectangles.

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/asset_registry.h"
#include "engine/content/content_library.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/sdk/social_sdk.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_manager.h"
#include "game_components.h"
#include "hud/achievement_manager.h"
#include "support/test_world.h"

namespace motorcade::testing {

// Both SDKs write to one timeline, so the order across them shows.
class TimelineAnalytics final : public AnalyticsSdk {
 public:
  explicit TimelineAnalytics(CallLog& timeline) : timeline_(timeline) {}
  void ReportEvent(const std::string& name, const SdkParams& params) override {
    timeline_.push_back("analytics " + name);
    events.emplace_back(name, params);
  }
  void Flush() override { timeline_.push_back("analytics flush"); }

  std::vector<std::pair<std::string, SdkParams>> events;

 private:
  CallLog& timeline_;
};

class TimelineSocial final : public SocialSdk {
 public:
  explicit TimelineSocial(CallLog& timeline) : timeline_(timeline) {}
  void Init(InitCallback onInitialised, VisibilityCallback /*onVisibility*/) override {
    timeline_.push_back("social init");
    if (onInitialised) onInitialised();
  }
  [[nodiscard]] bool IsInitialized() const override { return true; }
  void ActivateApp() override {}
  void SetAutoLogAppEventsEnabled(bool /*enabled*/) override {}
  void LogAppEvent(const std::string& name, std::optional<float> /*valueToSum*/,
                   const SdkParams& /*params*/) override {
    timeline_.push_back("social " + name);
  }
  void NotifyVisibility(bool /*isGameShown*/) override {}

 private:
  CallLog& timeline_;
};

class TwoLevelGame {
 public:
  // A point of the screen over the road, clear of every widget the streets show while driving.
  static constexpr Vec2 kRoad{540, 1100};

  // `seed` runs on the store before the first street opens (what earlier launches left).
  explicit TwoLevelGame(const std::function<void(KeyValueStore&)>& seed = {}) {
    // The damage and loss counters belong to the program run; each game here is a fresh run.
    AchievementManager::totalDamageCount = 0;
    AchievementManager::lostGuardsCount = 0;
    auto analyticsSdk = std::make_unique<TimelineAnalytics>(timeline);
    analytics = analyticsSdk.get();
    engine.SetAnalytics(std::move(analyticsSdk));
    engine.SetSocial(std::make_unique<TimelineSocial>(timeline));
    library = std::make_shared<ContentLibrary>(
        std::filesystem::path(MOTORCADE_SOURCE_DIR) / "tests/data/two_levels", Components(),
        Assets());
    LoadBuildList(library, engine.scenes());
    if (seed) seed(engine.store());
    engine.LoadScene(0);
  }

  Scene& scene() { return engine.scene(); }
  GameManager& hub() { return *GameManager::instance; }
  GameObject& Find(const std::string& name) {
    GameObject* found = scene().Find(name);
    if (found == nullptr) throw std::runtime_error("the street has no object " + name);
    return *found;
  }
  template <class T>
  T& Get(const std::string& name) {
    T* component = Find(name).GetComponent<T>();
    if (component == nullptr) throw std::runtime_error(name + " lacks the component asked for");
    return *component;
  }

  void Step(const FrameInput& input = {}) { engine.Step(kFrame, input); }
  void StepSeconds(float seconds) {
    const double end = engine.time().time() + seconds;
    while (engine.time().time() + 1e-9 < end) Step();
  }
  // A finger put down at `at` for one frame and lifted in the next.
  void Tap(Vec2 at) {
    FrameInput down;
    down.pointerPressed = down.pointerHeld = true;
    down.pointerPosition = at;
    Step(down);
    FrameInput up;
    up.pointerReleased = true;
    up.pointerPosition = at;
    Step(up);
  }
  // A tap in the middle of the widget named `name`.
  void TapWidget(const std::string& name) { Tap(Get<RectTransform>(name).screenRect().center()); }
  // Frames until `done` holds, at most `seconds` of game time; answers whether it came.
  template <class Done>
  bool StepUntil(Done done, float seconds) {
    const double end = engine.time().time() + seconds;
    while (!done()) {
      if (engine.time().time() >= end) return false;
      Step();
    }
    return true;
  }

  CallLog timeline;
  TimelineAnalytics* analytics = nullptr;
  Engine engine;
  std::shared_ptr<ContentLibrary> library;

 private:
  static const ComponentRegistry& Components() {
    static ComponentRegistry registry;
    static const bool filled = (RegisterAllComponents(registry), true);
    (void)filled;
    return registry;
  }
  static const AssetRegistry& Assets() {
    static AssetRegistry registry;
    static const bool filled = (RegisterAllAssets(registry), true);
    (void)filled;
    return registry;
  }
};

}  // namespace motorcade::testing
