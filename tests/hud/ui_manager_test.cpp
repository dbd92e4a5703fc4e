// The HUD: money label, progress bar, result menus, toasts and tutorials.
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

#include "economy/convoy_level.h"

namespace motorcade::testing {
namespace {

TEST(UIManagerMoney, FreshInstallCreatesAnEmptyWallet) {
  ConvoyLevel level;
  // HasKey shows that the key itself was written, which reading back a 0 would not prove.
  EXPECT_TRUE(level.store().HasKey("Money"));
  EXPECT_EQ(level.store().GetFloat("Money"), 0.0f);
  EXPECT_EQ(level.hud->moneyCount->text, "0");
}

TEST(UIManagerMoney, IncreaseMoneyWritesTheWalletAtOnce) {
  ConvoyLevel level([](KeyValueStore& s) { s.SetFloat("Money", 12.5f); });
  EXPECT_EQ(level.hud->moneyCount->text, "12.5");
  level.hud->IncreaseMoney(5);
  EXPECT_EQ(level.store().GetFloat("Money"), 17.5f);
  EXPECT_EQ(level.hud->moneyCount->text, "17.5");
}

// Pickups whose sum leaves the float range stop at its end, and one that is not a number pays
// nothing: the store refuses a wallet that is not finite, which used to stop the game at the
// second pickup of an authored 3e38 and at every later one.
TEST(UIManagerMoney, PickupsSaturateTheWalletInsteadOfOverflowingIt) {
  const float inf = std::numeric_limits<float>::infinity();
  // Each row is run with two pickups because a first 3e38 still fits in a float; the second makes
  // 6e38, beyond FLT_MAX at about 3.4e38, and is held there.
  const struct {
    float wallet;
    float pickup;
    float after;  // after two pickups
  } cases[] = {{10, 5, 20},
               {0, 3e38f, FLT_MAX},
               {FLT_MAX, inf, FLT_MAX},
               {-FLT_MAX, -3e38f, -FLT_MAX},
               {10, std::numeric_limits<float>::quiet_NaN(), 10},
               {10, -inf, -FLT_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wallet) + " + 2 x " + std::to_string(c.pickup));
    ConvoyLevel level([&](KeyValueStore& s) { s.SetFloat("Money", c.wallet); });
    level.hud->IncreaseMoney(c.pickup);
    level.hud->IncreaseMoney(c.pickup);
    EXPECT_EQ(level.store().GetFloat("Money"), c.after);
  }
}

TEST(UIManagerMoney, ASecondHudKeepsTheInstanceButWritesItsOwnLabel) {
  ConvoyLevel level([](KeyValueStore& s) { s.SetFloat("Money", 3); });
  Scene& scene = level.scene();
  UIManager* second = nullptr;
  {
    // The HUD component is added before its label exists. The batch puts off its start until the
    // block closes, when moneyCount is already set and can receive the 3.
    Scene::BuildBatch batch(scene);
    GameObject& canvas = scene.CreateObject("SecondCanvas");
    second = &canvas.AddComponent<UIManager>();
    second->moneyCount =
        &scene.CreateObject("SecondMoney", &canvas.transform()).AddComponent<Text>();
  }
  EXPECT_EQ(UIManager::instance.get(), level.hud);
  EXPECT_EQ(second->moneyCount->text, "3");
}

class ProgressBar : public ::testing::Test {
 protected:
  void SetUp() override {
    level.hub->gameIsRunning = true;
    level.Step();  // the HUD measures the level before its first frame
  }
  void PlacePresident(float z) { level.president->transform().SetPosition({0, 0, z}); }
  ConvoyLevel level;
};

TEST_F(ProgressBar, FillsAsThePresidentNearsTheFinish) {
  // The bar shows the share of the road driven plus 0.05, so 0 of 100 gives 0.05 and 50 of 100
  // gives 0.55. GetLevelProgress runs the other way and returns the distance still to go.
  EXPECT_NEAR(level.hud->progressSlider->value(), 0.05f, 1e-6f);
  EXPECT_FLOAT_EQ(level.hud->GetLevelProgress(), 100);

  PlacePresident(50);
  level.Step();
  EXPECT_NEAR(level.hud->progressSlider->value(), 0.55f, 1e-6f);

  // No step follows: the distance is worked out on the call, 100 - 75 = 25.
  PlacePresident(75);
  EXPECT_FLOAT_EQ(level.hud->GetLevelProgress(), 25);
}

TEST_F(ProgressBar, FreezesWhenTheLevelStopsRunning) {
  PlacePresident(50);
  level.Step();
  level.hub->gameIsRunning = false;
  // On a running level this position would move the bar to 0.95.
  PlacePresident(90);
  level.Step();
  EXPECT_NEAR(level.hud->progressSlider->value(), 0.55f, 1e-6f);
}

TEST(ProgressBarZeroDistance, ALevelWithoutDistanceCountsAsComplete) {
  ConvoyLevel level;
  // The finish must be moved before the first step, when the HUD measures the level. The full
  // distance is then 0, which leaves no share to work out by division.
  level.finish->transform().SetPosition(level.president->transform().position());
  level.hub->gameIsRunning = true;
  level.Step();
  EXPECT_EQ(level.hud->GetLevelProgress(), 0.0f);
  EXPECT_EQ(level.hud->progressSlider->value(), 1.0f);  // 1.05, kept inside the bar's range
}

TEST(ResultMenus, ShownAfterTheirDelayWithTheirClip) {
  struct Case {
    const char* clip;
    float delay;
    void (*show)(UIManager&);
    // A pointer to member, since each row gets its own ConvoyLevel only once the loop runs.
    GameObject* ConvoyLevel::*menu;
  };
  const Case cases[] = {
      {"LevelFailed", 1, [](UIManager& h) { h.LevelFailed(); }, &ConvoyLevel::menuFailed},
      {"LevelSuccess", 2, [](UIManager& h) { h.LevelSuccess(2); }, &ConvoyLevel::menuSuccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    ConvoyLevel level;
    GameObject& menu = *(level.*c.menu);
    c.show(*level.hud);
    // LevelFailed waits a fixed 1 s, LevelSuccess the 2 s passed to it. The menu is checked 0.05 s
    // before the delay ends and again at its end, which pins the moment from both sides.
    level.StepSeconds(c.delay - 0.05f);
    EXPECT_FALSE(menu.activeSelf());
    level.StepSeconds(0.05f);
    EXPECT_TRUE(menu.activeSelf());
    EXPECT_TRUE(menu.GetComponent<ClipPlayer>()->IsPlaying(c.clip));
  }
}

TEST(Toasts, ShowAchievementRestartsAToastMidClip) {
  ConvoyLevel level;
  auto& clips = *level.hud->undamaged->gameObject().GetComponent<ClipPlayer>();
  level.hud->ShowAchievement(level.hud->undamaged);
  level.StepSeconds(0.5f);
  ASSERT_TRUE(clips.IsPlaying());
  // The clip must be well under way, or the 0 read after the restart would prove nothing.
  ASSERT_GT(clips.time(), 0.4f);

  level.hud->ShowAchievement(level.hud->undamaged);
  EXPECT_TRUE(clips.IsPlaying("Show"));
  EXPECT_EQ(clips.time(), 0.0f);

  level.StepSeconds(1.1f);  // the clip has ended; showing it again plays it again
  ASSERT_FALSE(clips.IsPlaying());
  level.hud->ShowAchievement(level.hud->undamaged);
  EXPECT_TRUE(clips.IsPlaying());
}

TEST(Tutorials, StartHidesTheOtherHintsAndPlaysItsOwn) {
  ConvoyLevel level;
  Scene& scene = level.scene();
  GameObject& first = scene.CreateObject("SwipeHint");
  GameObject& second = scene.CreateObject("TapHint");
  auto& clips = AddClips(second, {"Pulse"}, 1);
  // Starting hidden shows that StartTutorial switches its own hint on. That hint is also in the
  // tutorials list, so hiding the others must not end up hiding it.
  second.SetActive(false);
  level.hud->tutorials = {&first, &second};

  level.hud->StartTutorial(second);
  EXPECT_FALSE(first.activeSelf());
  EXPECT_TRUE(second.activeSelf());
  EXPECT_TRUE(clips.IsPlaying("Pulse"));

  level.hud->StopTutorial(second);
  EXPECT_FALSE(second.activeSelf());
}

}  // namespace
}  // namespace motorcade::testing
