// The achievement timers and their toasts.
#include "hud/achievement_manager.h"

#include <gtest/gtest.h>

#include "economy/convoy_level.h"
#include "flow/input_manager.h"

namespace motorcade::testing {
namespace {

// The log texts the tests count, in Turkish: no damage for a while, going on with few vehicles for
// a while, no vehicle lost for a long time, and driving on for long though the president is
// damaged. They must match the manager's wording.
constexpr const char* kNoDamage = "Bir süredir hiç hasar almadık";
constexpr const char* kFewGuards = "Bir süredir az sayıda araçla devam ediyoruz";
constexpr const char* kNoLoss = "Uzun süredir araç kaybetmedik";
constexpr const char* kDamaged = "Başkan hasar aldığı halde uzun süredir devam ediyoruz";

class Achievements : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counters belong to the program run; each test starts a fresh one.
    AchievementManager::totalDamageCount = 0;
    AchievementManager::lostGuardsCount = 0;
    level.hub->gameIsRunning = true;
    InputManager::isMoving = true;  // the convoy drives
    achievements = &level.scene().CreateObject("Achievements").AddComponent<AchievementManager>();
  }
  void TearDown() override {
    InputManager::isMoving = false;
    AchievementManager::totalDamageCount = 0;
    AchievementManager::lostGuardsCount = 0;
  }
  std::size_t Count(const char* message) { return level.engine.log().Count(message); }
  void ExpectNoTimerAdvancesFor(bool running, bool moving);

  ConvoyLevel level;
  AchievementManager* achievements = nullptr;
};

TEST_F(Achievements, NoDamageRepeatsEveryFiveSeconds) {
  level.StepSeconds(10.1f);
  EXPECT_EQ(Count(kNoDamage), 2u);  // at 5 and 10 s
  EXPECT_TRUE(level.hud->undamaged->gameObject().GetComponent<ClipPlayer>()->IsPlaying());
  // This reaches 12 s, past the 8 s mark but short of the next no-damage toast at 15 s.
  level.StepSeconds(1.9f);
  EXPECT_EQ(Count(kNoDamage), 2u);
  EXPECT_EQ(Count(kNoLoss), 1u);  // at 8 s
  EXPECT_EQ(Count(kDamaged), 0u);
}

TEST_F(Achievements, AGuardHitEndsTheNoDamageToastForTheProgramRun) {
  AchievementManager::totalDamageCount += 1;
  AchievementManager::lostGuardsCount += 1;
  level.StepSeconds(6);
  EXPECT_EQ(Count(kNoDamage), 0u);

  // Loading a scene discards the manager with its timers but not the static counters. A new
  // manager is added, and 12 s takes it past both the 5 s and the 8 s marks.
  level.engine.LoadScene(0);  // the next level
  level.hub->gameIsRunning = true;
  level.scene().CreateObject("Achievements").AddComponent<AchievementManager>();
  level.StepSeconds(12);
  EXPECT_EQ(AchievementManager::totalDamageCount, 1);
  EXPECT_EQ(AchievementManager::lostGuardsCount, 1);
  EXPECT_EQ(Count(kNoDamage), 0u);
  EXPECT_EQ(Count(kNoLoss), 0u);
}

TEST_F(Achievements, FewGuardsTimerPausesWhileTheConditionFails) {
  achievements->fewGuardsCount = 2;
  achievements->fewGuardsCertainTime = 3;
  Guard& third = AddGuard(level.scene(), "ThirdGuard", nullptr);
  level.hub->listGuards.push_back(&third);

  level.StepSeconds(4);  // three guards: paused
  EXPECT_EQ(Count(kFewGuards), 0u);

  level.hub->listGuards.pop_back();
  level.StepSeconds(2);  // two guards: runs to 2 s
  EXPECT_EQ(Count(kFewGuards), 0u);

  level.president->isCrashed = true;
  level.StepSeconds(4);  // a wrecked president: paused at 2 s, not reset
  EXPECT_EQ(Count(kFewGuards), 0u);

  level.president->isCrashed = false;
  // The timer goes from 2 s to 3.1 s and passes the limit of 3. Had the pause reset it, it would
  // stand at 1.1 s and stay silent.
  level.StepSeconds(1.1f);
  EXPECT_EQ(Count(kFewGuards), 1u);
  EXPECT_TRUE(level.hud->hangOn->gameObject().GetComponent<ClipPlayer>()->IsPlaying());
}

TEST_F(Achievements, DamagedPresidentDrivingOnRepeats) {
  level.president->crashCount = 1;
  level.StepSeconds(10.1f);
  EXPECT_EQ(Count(kDamaged), 2u);
  // Two toasts in 10.1 s put a third, evenly spaced, no later than 15.15 s. The run goes on to
  // 16.1 s, so the wreck is what holds it back.
  level.president->isCrashed = true;
  level.StepSeconds(6);
  EXPECT_EQ(Count(kDamaged), 2u);
}

// Twenty seconds with every condition holding but the convoy not driving (the level's running
// flag `running`, the input's moving flag `moving`): no timer may advance.
void Achievements::ExpectNoTimerAdvancesFor(bool running, bool moving) {
  level.president->crashCount = 1;
  achievements->fewGuardsCount = 5;
  achievements->fewGuardsCertainTime = 4;
  level.hub->gameIsRunning = running;
  InputManager::isMoving = moving;
  level.StepSeconds(20);
  for (const char* m : {kNoDamage, kFewGuards, kNoLoss, kDamaged}) EXPECT_EQ(Count(m), 0u) << m;
  for (const Ref<Image>* toast :
       {&level.hud->undamaged, &level.hud->hangOn, &level.hud->safe, &level.hud->damaged})
    EXPECT_FALSE((*toast)->gameObject().GetComponent<ClipPlayer>()->IsPlaying());

  // Had any timer run, its toast would come at once now.
  level.hub->gameIsRunning = true;
  InputManager::isMoving = true;
  level.StepSeconds(3.9f);
  for (const char* m : {kNoDamage, kFewGuards, kNoLoss, kDamaged}) EXPECT_EQ(Count(m), 0u) << m;
  level.StepSeconds(0.2f);
  EXPECT_EQ(Count(kFewGuards), 1u);
}

TEST_F(Achievements, NoTimerAdvancesWhileTheLevelIsNotRunning) {
  ExpectNoTimerAdvancesFor(false, true);
}

// On the upgrade panel the hub's running flag is already up; the toasts praise the drive, so the
// timers wait for the first press.
TEST_F(Achievements, NoTimerAdvancesOnThePanelBeforeTheFirstPress) {
  ExpectNoTimerAdvancesFor(true, false);
}

TEST_F(Achievements, NewGuardShowsPerfectAtOnce) {
  AchievementManager::NewGuard();
  EXPECT_EQ(Count("Tebrikler yeni guard"), 1u);
  EXPECT_TRUE(level.hud->perfect->gameObject().GetComponent<ClipPlayer>()->IsPlaying());
}

}  // namespace
}  // namespace motorcade::testing
