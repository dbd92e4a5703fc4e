/*
 * Checks the level state held by GameManager: how it finds the level's objects, how convoy guards
 * claim slots, and what GameStarted, LevelFailed and LevelSuccess change. MakeLevel builds one
 * scene inside a TestWorld and leaves pointers to its parts in a Level, which the tests compare
 * with what the hub found or changed. The start, fail and success tests step once before acting,
 * so the guards have claimed their slots by then. GameManager::ClampAngle is tested apart, on
 * plain numbers.
 */
#include <gtest/gtest.h>

#include "analytics/sdk_manager.h"
#include "engine/render/camera.h"
#include "engine/sdk/recording_sdk.h"
#include "support/test_world.h"
#include "vehicles/convoy_scene.h"
#include "vehicles/wheel.h"

namespace motorcade {
namespace {

using testing::AddFloatingBody;
using testing::AddGuard;
using testing::AddHub;
using testing::AddPresident;
using testing::kFrame;
using testing::TestWorld;

// In this table an angle above 180 counts as the same heading one turn lower, and the result is
// then limited to the bounds: 330 becomes -30 and stays, 200 becomes -160 and ends at -60, while
// 180 is left as it is and ends at 60.
TEST(ClampAngle, KeepsTheHeadingInsideItsBoundsTryingOneFullTurnFirst) {
  struct Case {
    float angle, min, max, expected;
  };
  const Case cases[] = {
      {45, -60, 60, 45},   {330, -60, 60, -30},      {90, -60, 60, 60},  {180, -60, 60, 60},
      {200, -60, 60, -60}, {300, -60, 60, -60},      {-10, 30, 90, 30},  {0, -60, 60, 0},
      {60, -60, 60, 60},   {61, -60, 60, 60},        {179, -60, 60, 60}, {181, -60, 60, -60},
      {299, -60, 60, -60}, {359.5f, -60, 60, -0.5f}, {70, -60, 60, 60},  {290, -60, 60, -60},
      {190, -60, 60, -60}, {100, 30, 90, 90},        {-100, 30, 90, 30}, {120, -90, -10, -10},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(GameManager::ClampAngle(c.angle, c.min, c.max), c.expected)
        << "angle " << c.angle << " in [" << c.min << ", " << c.max << "]";
  }
}

// A hub, a president with three slots, two convoy guards and a parked one, a finish path.
struct Level {
  // These pointers are filled by the scene builder and overwritten when the scene is loaded again.
  // The builder holds a reference to the Level, so the Level must outlive the TestWorld; the tests
  // get this by declaring it first.
  GameManager* gm = nullptr;
  President* president = nullptr;
  Guard* first = nullptr;
  Guard* second = nullptr;
  Guard* parked = nullptr;
  GameObject* slotHolder = nullptr;
};

// gameIsRunning is captured by value because the builder can run again, on a reload, after this
// call has returned.
TestWorld MakeLevel(Level& level, bool gameIsRunning = true) {
  return TestWorld([&level, gameIsRunning](Scene& s) {
    level.gm = &AddHub(s);
    level.gm->gameIsRunning = gameIsRunning;
    GameObject& cam = s.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    s.CreateObject("Finish").SetTag("FinishTrigger");
    level.president = &AddPresident(s, {0, 0, 0}, 3, {{-3, 0, 0}, {3, 0, 0}, {0, 0, -4}});
    level.slotHolder = s.FindWithTag("GuardPositions");
    // First stands 2 away from Slot0 at {-3, 0, 0} and about 3.6 from Slot2 at {0, 0, -4}, so
    // Slot0 is its nearest; Second mirrors this with Slot1. Moving a guard or a slot can change
    // the claims the tests expect.
    level.first = &AddGuard(s, "First", {-3, 0, -2}, true);
    level.second = &AddGuard(s, "Second", {3, 0, -2}, true);
    level.parked = &AddGuard(s, "Parked", {10, 0, 30}, false);
    for (Guard* g : {level.first, level.second, level.parked}) {
      // GameStarted changes the body of a convoy guard and LevelSuccess switches the colliders
      // off. The parked guard gets both parts too, so a test can show that its body is left alone.
      AddFloatingBody(g->gameObject());
      g->gameObject().AddComponent<BoxCollider>().isTrigger = true;
    }
    s.CreateObject("Wheel", &level.president->transform()).AddComponent<Wheel>();
    GameObject& way = s.CreateObject("FinishWay");
    way.SetTag("FinishAnimationWay");
    // Lies ahead of the president, who starts at z 0, so progress towards it shows as a positive
    // z.
    s.CreateObject("P0", &way.transform()).transform().SetPosition({0, 0, 1});
    s.CreateObject("P1", &way.transform()).transform().SetPosition({1, 0, 1});
  });
}

TEST(GameManagerCreation, FindsTheLevelsObjectsAndClaimsTheInstanceOnlyWhenNoneIsLive) {
  Level level;
  TestWorld world = MakeLevel(level);
  GameManager& gm = *level.gm;
  EXPECT_EQ(GameManager::instance.get(), &gm);
  EXPECT_EQ(gm.president.get(), level.president);
  EXPECT_EQ(gm.finishTrigger.get(), world.scene().Find("Finish"));
  EXPECT_EQ(gm.cam.get(), world.scene().Find("Camera")->GetComponent<Camera>());
  EXPECT_EQ(gm.guardPositions.get(), level.slotHolder);
  // The hub was built first, yet it lists guards made after it, so its lookups ran once the
  // builder had created them.
  ASSERT_EQ(gm.listGuards.size(), 3u);
  EXPECT_EQ(gm.listGuards[0].get(), level.first);
  EXPECT_EQ(gm.listGuards[2].get(), level.parked);

  // A later hub leaves the live instance recorded but makes its own lookups.
  auto& later = world.scene().CreateObject("Later").AddComponent<GameManager>();
  EXPECT_EQ(GameManager::instance.get(), &gm);
  EXPECT_EQ(later.president.get(), level.president);

  // The next level's hub claims the instance afresh once the old scene is gone.
  world.engine().LoadScene(0);
  // The reload replaced the first hub, so gm must not be used here; level.gm already points at the
  // new one.
  ASSERT_NE(GameManager::instance.get(), nullptr);
  EXPECT_EQ(GameManager::instance.get(), level.gm);
}

TEST(GameManagerCreation, SlotsAreListedInChildOrderAndConvoyGuardsClaimBeforeTheFirstFrame) {
  Level level;
  TestWorld world = MakeLevel(level);
  GameManager& gm = *level.gm;
  ASSERT_EQ(gm.listGuardPos.size(), 3u);
  EXPECT_EQ(&gm.listGuardPos[1]->gameObject(), world.scene().Find("Slot1"));
  // The claims happen within this step: the list held three slots before it, and a claimed slot is
  // taken off, which leaves one.
  world.Step();
  // Each convoy guard took its nearest slot before its first frame; the parked one took none.
  EXPECT_EQ(&level.first->guardPosPoint->gameObject(), world.scene().Find("Slot0"));
  EXPECT_EQ(&level.second->guardPosPoint->gameObject(), world.scene().Find("Slot1"));
  EXPECT_FALSE(level.parked->guardPosPoint);
  ASSERT_EQ(gm.listGuardPos.size(), 1u);
  EXPECT_EQ(&gm.listGuardPos[0]->gameObject(), world.scene().Find("Slot2"));
}

TEST(GameStarted, ReadiesTheFollowingGuardsAndGoesLiveAQuarterSecondLater) {
  Level level;
  TestWorld world = MakeLevel(level, /*gameIsRunning=*/false);
  world.Step();
  GameManager& gm = *level.gm;
  gm.GameStarted();

  for (Guard* g : {level.first, level.second}) {
    auto& body = *g->GetComponent<Rigidbody>();
    EXPECT_EQ(static_cast<int>(body.constraints), 84) << g->gameObject().name();
    EXPECT_FLOAT_EQ(body.drag, 10);
    EXPECT_TRUE(g->animSpotLight->IsPlaying());
  }
  // The parked guard keeps its body settings and its light stays off.
  EXPECT_EQ(static_cast<int>(level.parked->GetComponent<Rigidbody>()->constraints), 0);
  EXPECT_FLOAT_EQ(level.parked->GetComponent<Rigidbody>()->drag, 0);
  EXPECT_FALSE(level.parked->animSpotLight->IsPlaying());
  EXPECT_EQ(gm.wheels.size(), 1u);

  // Stops one frame short of the quarter second, so that the next single step crosses it.
  world.StepSeconds(0.25f - kFrame);
  EXPECT_FALSE(gm.gameIsRunning);
  world.Step();
  EXPECT_TRUE(gm.gameIsRunning);
}

TEST(GameStarted, ALevelLostDuringTheQuarterSecondStaysStopped) {
  Level level;
  TestWorld world = MakeLevel(level);
  world.Step();
  level.gm->GameStarted();
  level.gm->LevelFailed();
  // Twice the delay, so a start still pending would have set gameIsRunning back to true by now.
  world.StepSeconds(0.5f);
  EXPECT_FALSE(level.gm->gameIsRunning);
}

TEST(LevelFailed, StopsTheLevelOnceAndIgnoresLaterCalls) {
  Level level;
  TestWorld world = MakeLevel(level);
  world.Step();
  GameManager& gm = *level.gm;
  gm.sdkManager = &world.scene().CreateObject("Sdk").AddComponent<SdkManager>();
  // static_cast checks nothing at run time: this relies on the test world's engine using the
  // recording services.
  auto& analytics = static_cast<RecordingAnalytics&>(world.engine().analytics());
  auto& social = static_cast<RecordingSocial&>(world.engine().social());
  const auto reports = [&] {
    int finishes = 0;
    for (const SdkCall& c : analytics.calls) finishes += c.name == "level_finish";
    for (const SdkCall& c : social.calls) finishes += c.op == "app_event";
    return finishes;
  };
  gm.GameStarted();
  gm.levelSuccess = true;  // not looked at
  gm.LevelFailed();
  EXPECT_EQ(reports(), 2);  // the lose report to each service

  EXPECT_TRUE(gm.levelFailed);
  EXPECT_FALSE(gm.gameIsRunning);
  EXPECT_FALSE(level.president->health->gameObject().activeSelf());
  for (Guard* g : {level.first, level.second, level.parked}) {
    EXPECT_FALSE(g->health->gameObject().activeSelf()) << g->gameObject().name();
    EXPECT_FALSE(g->animSpotLight->IsPlaying());
  }

  // A second call changes nothing.
  level.first->health->gameObject().SetActive(true);
  level.first->PlayPoliceLight();
  gm.gameIsRunning = true;
  gm.LevelFailed();
  EXPECT_TRUE(level.first->health->gameObject().activeSelf());
  EXPECT_TRUE(level.first->animSpotLight->IsPlaying());
  EXPECT_TRUE(gm.gameIsRunning);
  EXPECT_EQ(reports(), 2);  // and no second lose report
}

TEST(LevelSuccess, RunsWhateverLevelFailedSaysAndDrivesTheFinishPath) {
  Level level;
  TestWorld world = MakeLevel(level);
  world.Step();
  GameManager& gm = *level.gm;
  gm.levelFailed = true;
  gm.LevelSuccess();

  EXPECT_TRUE(gm.levelSuccess);
  EXPECT_TRUE(gm.tapToContinue);
  EXPECT_FALSE(gm.gameIsRunning);
  ASSERT_EQ(gm.finishAnimationWayPoints.size(), 2u);
  EXPECT_EQ(gm.finishAnimationWayPoints[0].get(), world.scene().Find("P0"));
  for (Guard* g : {level.first, level.second, level.parked}) {
    EXPECT_FALSE(g->GetComponent<BoxCollider>()->enabled()) << g->gameObject().name();
  }
  // The hub runs the president's finish path: its bar is hidden and it moves at once.
  EXPECT_FALSE(level.president->health->gameObject().activeSelf());
  EXPECT_GT(level.president->transform().position().z, 0);

  // LevelSuccess has already collected the path once. Another call appends the same two points
  // without clearing the list, so 2 become 4.
  gm.FinishAnimationDefine();
  EXPECT_EQ(gm.finishAnimationWayPoints.size(), 4u);
}

}  // namespace
}  // namespace motorcade
