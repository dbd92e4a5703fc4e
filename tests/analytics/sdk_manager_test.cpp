#include "analytics/sdk_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/recording_sdk.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "hud/ui_manager.h"
#include "support/test_world.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

using testing::CallLog;
using testing::TestWorld;

constexpr float kStep = 0.1f;  // seconds a frame

// Both SDKs write to one timeline, so the order across them shows.
class TimelineAnalytics final : public AnalyticsSdk {
 public:
  explicit TimelineAnalytics(CallLog& timeline) : timeline_(timeline) {}
  void ReportEvent(const std::string& name, const SdkParams& params) override {
    timeline_.push_back("analytics " + name);
    events.push_back({"event", name, params, std::nullopt, false});
  }
  void Flush() override { timeline_.push_back("analytics flush"); }

  std::vector<SdkCall> events;

 private:
  CallLog& timeline_;
};

class TimelineSocial final : public SocialSdk {
 public:
  TimelineSocial(CallLog& timeline, bool initialises) : timeline_(timeline), ready_(initialises) {}
  void Init(InitCallback onInitialised, VisibilityCallback onVisibility) override {
    timeline_.push_back("social init");
    visibility_ = std::move(onVisibility);
    onInitialised();
  }
  [[nodiscard]] bool IsInitialized() const override { return ready_; }
  void ActivateApp() override { timeline_.push_back("social activate"); }
  void SetAutoLogAppEventsEnabled(bool enabled) override {
    timeline_.push_back(std::string("social autolog ") + (enabled ? "on" : "off"));
  }
  void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                   const SdkParams& params) override {
    timeline_.push_back("social " + name);
    appEvents.push_back({"app_event", name, params, valueToSum, false});
  }
  void NotifyVisibility(bool isGameShown) override {
    if (visibility_) visibility_(isGameShown);
  }

  std::vector<SdkCall> appEvents;

 private:
  CallLog& timeline_;
  bool ready_;
  VisibilityCallback visibility_;
};

// A level scene with the reporter. The hub lives outside the scene so that only the fields the
// reporter reads are in play. With `withHud`, the HUD measures the distance from the president to
// the finish 100 units ahead.
class SdkManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { GameManager::instance = &hub; }
  void TearDown() override {
    world.reset();
    GameManager::instance = nullptr;
    UIManager::instance = nullptr;
  }

  void Build(bool withHud = false, bool socialInitialises = true, int32_t storedLevel = -1) {
    world = std::make_unique<TestWorld>([=, this](Scene& s) {
      reporter = &s.CreateObject("Sdk").AddComponent<SdkManager>();
      reporter->time = 50;  // an authored value has no effect
      hub.sdkManager = reporter;
      if (withHud) BuildHud(s);
    });
    Engine& engine = world->engine();
    if (storedLevel >= 0) {
      engine.store().SetInt("MaxLevelIndex", storedLevel);
      engine.store().SetInt("LevelNowIndex", storedLevel);
    }
    auto analyticsSdk = std::make_unique<TimelineAnalytics>(timeline);
    auto socialSdk = std::make_unique<TimelineSocial>(timeline, socialInitialises);
    analytics = analyticsSdk.get();
    social = socialSdk.get();
    engine.SetAnalytics(std::move(analyticsSdk));
    engine.SetSocial(std::move(socialSdk));
    world->Step({}, kStep);
  }

  void BuildHud(Scene& s) {
    GameObject& car = s.CreateObject("President");
    car.SetTag("President");
    president = &car.AddComponent<President>();
    president->SetEnabled(false);  // stays where the test puts it
    hub.president = president;
    GameObject& finish = s.CreateObject("Finish");
    finish.SetTag("FinishTrigger");
    finish.transform().SetPosition({0, 0, 100});
    hub.finishTrigger = finish;

    GameObject& canvas = s.CreateObject("Canvas");
    UIManager& hud = canvas.AddComponent<UIManager>();
    hud.textLevel = s.CreateObject("Level", &canvas.transform()).AddComponent<Text>();
    hud.moneyCount = s.CreateObject("Money", &canvas.transform()).AddComponent<Text>();
    hud.progressSlider = s.CreateObject("Progress", &canvas.transform()).AddComponent<Slider>();
    UIManager::instance = hud;
  }

  // The last "level_finish" report.
  [[nodiscard]] const SdkParams& Finish() const {
    EXPECT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().name, "level_finish");
    return analytics->events.back().params;
  }

  GameManager hub;
  CallLog timeline;
  std::unique_ptr<TestWorld> world;
  SdkManager* reporter = nullptr;
  President* president = nullptr;
  TimelineAnalytics* analytics = nullptr;
  TimelineSocial* social = nullptr;
};

TEST_F(SdkManagerTest, FreshInstallReportsLevelOneAndActivatesTheSocialSdk) {
  Build();
  EXPECT_EQ(timeline, (CallLog{"analytics level_start", "analytics flush", "social init",
                               "social activate", "social autolog on"}));
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].params, SdkParams().Add("Level", int32_t{1}));
  EXPECT_EQ(world->engine().log().Count("SDK Activated"), 1u);

  reporter->LevelEnded();
  ASSERT_EQ(social->appEvents.size(), 1u);
  EXPECT_EQ(social->appEvents[0].name, "fb_mobile_tutorial_completion");
  EXPECT_FALSE(social->appEvents[0].valueToSum.has_value());
  EXPECT_EQ(social->appEvents[0].params,
            SdkParams()
                .Add("fb_content_id", std::string("Level 0"))
                .Add("fb_description", std::string("Level Completed")));
}

// The hub's LevelFinishedSdk calls LevelEnded, then SendEventOnFinish: the social event goes
// first, and both carry the stored level (0-based there, 1-based in the analytics report).
TEST_F(SdkManagerTest, EndOfLevelReportsToBothSdksWithTheSameLevel) {
  Build(false, true, 4);
  EXPECT_EQ(analytics->events[0].params, SdkParams().Add("Level", int32_t{5}));
  timeline.clear();
  reporter->LevelEnded();
  reporter->SendEventOnFinish("win");
  EXPECT_EQ(timeline, (CallLog{"social fb_mobile_tutorial_completion", "analytics level_finish",
                               "analytics flush"}));
  EXPECT_EQ(*social->appEvents.back().params.Find("fb_content_id"), SdkValue("Level 4"));
  EXPECT_EQ(Finish(), SdkParams()
                          .Add("Level", int32_t{5})
                          .Add("Finish_Type", std::string("win"))
                          .Add("Spent_Time", int32_t{0})
                          .Add("Level_Progress", 100.0f));
}

TEST_F(SdkManagerTest, SpentTimeCountsWholeSecondsWhileTheLevelRuns) {
  Build();
  // The first frame ran already: 128 more frames of 0.1 s give 12.9 counted seconds.
  hub.gameIsRunning = true;
  world->StepFrames(128, kStep);
  EXPECT_NEAR(reporter->time, 12.9f, 1e-3f);
  hub.gameIsRunning = false;
  world->StepSeconds(5);
  reporter->SendEventOnFinish("win");
  EXPECT_EQ(*Finish().Find("Spent_Time"), SdkValue(int32_t{12}));
}

// On a lost level the progress is the share of the distance covered, as the HUD measures it from
// the president's start. The comparison with "win" is exact, so "Win" counts as a loss too.
TEST_F(SdkManagerTest, LevelProgressIsTheDistanceCoveredUnlessWon) {
  Build(true);
  president->transform().SetPosition({0, 0, 70});  // 30 % of the distance left
  ASSERT_FLOAT_EQ(UIManager::instance->GetLevelProgress(), 30);
  struct Case {
    const char* result;
    float progress;
  };
  const Case cases[] = {{"win", 100}, {"lose", 70}, {"Win", 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    reporter->SendEventOnFinish(c.result);
    EXPECT_EQ(*Finish().Find("Finish_Type"), SdkValue(std::string(c.result)));
    EXPECT_EQ(*Finish().Find("Level_Progress"), SdkValue(c.progress));
  }
}

TEST_F(SdkManagerTest, UninitialisedSocialSdkLeavesTheAppInactive) {
  Build(false, false);
  EXPECT_EQ(timeline, (CallLog{"analytics level_start", "analytics flush", "social init"}));
  EXPECT_EQ(world->engine().log().Count("SDK Activated"), 0u);
}

// The SDK keeps its callbacks after the scene: they must not reach a reporter that is gone.
TEST_F(SdkManagerTest, VisibilityCallbackLogsWhileTheReporterLives) {
  Build();
  DebugLog& log = world->engine().log();
  social->NotifyVisibility(false);
  social->NotifyVisibility(true);
  EXPECT_EQ(log.Count("Is game showing? False"), 1u);
  EXPECT_EQ(log.Count("Is game showing? True"), 1u);

  world->scene().Destroy(reporter->gameObject());
  world->Step();
  social->NotifyVisibility(true);
  EXPECT_EQ(log.Count("Is game showing? True"), 1u);
}

}  // namespace
}  // namespace motorcade
