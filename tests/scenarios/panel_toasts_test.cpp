// The toasts praise the drive: a player who wins level 1, taps on at once and then looks at
// level 2's upgrade panel sees none of them there.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/animation/clip_player.h"
#include "engine/ui/image.h"
#include "hud/achievement_manager.h"
#include "hud/ui_manager.h"
#include "scenario_support.h"

namespace motorcade::scenario {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The toast showing now, or an empty string.
std::string ToastShowing() {
  const UIManager* hud = UIManager::instance.get();
  if (hud == nullptr) return "";
  for (const Ref<Image>* toast : {&hud->hangOn, &hud->damaged, &hud->undamaged, &hud->safe,
                                  &hud->perfect, &hud->watchOut}) {
    if (!*toast) continue;
    const auto* clips = (*toast)->gameObject().GetComponent<ClipPlayer>();
    if (clips != nullptr && clips->IsPlaying()) return (*toast)->gameObject().name();
  }
  return "";
}

TEST(ScenarioToasts, NoneShowsOnTheNextLevelsPanelAfterAWinAndAnEarlyTap) {
  SessionOptions so;
  so.contentDir = ContentDir();
  so.memoryStore = std::map<std::string, StoredValue>{{"MaxLevelIndex", 0}};
  GameSession session(so);
  Engine& engine = session.engine();
  session.Start(0);
  Autopilot autopilot(Autopilot::Options{});
  for (int frame = 0; frame < 60 * 300 && !GameManager::instance->levelSuccess; ++frame)
    engine.Step(kDt, autopilot.Next(engine));
  ASSERT_TRUE(GameManager::instance->levelSuccess) << "the autopilot did not win level 1";

  // A tap at once, before the success menu shows, loads level 2.
  FrameInput tap;
  tap.pointerPressed = tap.pointerReleased = true;
  tap.pointerPosition = engine.screenSize() * 0.5f;
  engine.Step(kDt, tap);
  engine.Step(kDt, {});
  ASSERT_EQ(engine.activeBuildIndex(), 1);
  // A level 1 played without a scratch: every toast's condition holds on level 2 (the counters
  // belong to the program run, which here is shared with other tests).
  AchievementManager::totalDamageCount = 0;
  AchievementManager::lostGuardsCount = 0;

  const char* const messages[] = {"Bir süredir hiç hasar almadık", "Uzun süredir araç kaybetmedik"};
  std::map<std::string, std::size_t> before;
  for (const char* message : messages) before[message] = engine.log().Count(message);
  std::string seen;
  for (int frame = 0; frame < 60 * 15 && seen.empty(); ++frame) {
    engine.Step(kDt, {});
    seen = ToastShowing();
  }
  EXPECT_EQ(seen, "") << "a toast on the panel, before the first press";
  for (const char* message : messages)
    EXPECT_EQ(engine.log().Count(message), before[message]) << message;

  // The drive's own timers still run: a toast within 13 seconds of driving (at 6 without a guard
  // hit, at 12 without a guard lost).
  Autopilot driver(Autopilot::Options{});
  std::size_t toasts = 0;
  for (int frame = 0; frame < 60 * 13 && toasts == 0; ++frame) {
    engine.Step(kDt, driver.Next(engine));
    for (const char* message : messages) toasts += engine.log().Count(message) - before[message];
  }
  EXPECT_GT(toasts, 0u) << "no toast during the drive";
}

}  // namespace
}  // namespace motorcade::scenario
