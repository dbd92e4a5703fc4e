#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "hazards/protestor.h"
#include "support/test_world.h"
#include "vehicles/convoy_scene.h"

namespace motorcade {
namespace {

using testing::AddGuard;
using testing::AddHub;
using testing::AddPresident;
using testing::BarSlider;
using testing::ContactOf;
using testing::Drag;
using testing::Held;
using testing::kFrame;
using testing::Press;
using testing::Release;
using testing::TestWorld;

struct PresidentLevel {
  GameManager* gm = nullptr;
  President* president = nullptr;
};

// A hub with the default convoy speed of 10, a president with `maxCrash` 3 and no guards.
TestWorld MakePresidentLevel(PresidentLevel& level) {
  return TestWorld([&level](Scene& s) {
    level.gm = &AddHub(s);
    level.president = &AddPresident(s, {0, 0, 0}, 3);
  });
}

float Yaw(const President& p) {
  return p.transform().eulerAngles().y;
}

TEST(PresidentDriving, WaitsForTheFirstPressThenDrivesAtConvoySpeedTimesFrameTime) {
  PresidentLevel level;
  TestWorld world = MakePresidentLevel(level);
  world.StepFrames(3);
  EXPECT_EQ(level.president->transform().position(), Vec3::Zero());
  EXPECT_FALSE(level.president->isMoving);

  world.Step(Press());
  const float z0 = level.president->transform().position().z;
  EXPECT_TRUE(level.president->isMoving);
  world.Step(Release(), 0.05f);
  world.Step({}, 0.2f);
  EXPECT_NEAR(level.president->transform().position().z - z0, 10 * 0.25f, 1e-4);
  EXPECT_NEAR(level.president->transform().position().x, 0, 1e-6);
}

// The car steps back out of a wall by the collider it carries at the time: one swapped for a
// longer one holds it farther back, by the difference.
TEST(PresidentDriving, StopsAtAWallAheadByTheColliderItCarriesNow) {
  PresidentLevel level;
  TestWorld world = MakePresidentLevel(level);
  President& p = *level.president;
  GameObject& wall = world.scene().CreateObject("Wall");
  wall.transform().SetPosition({0, 0, 11});
  wall.AddComponent<BoxCollider>().size = {20, 4, 2};  // its near face at z = 10
  const auto carBox = [&p](float length) -> BoxCollider& {
    auto& box = p.gameObject().AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 1, length};
    return box;
  };
  BoxCollider& shortBox = carBox(1);
  world.Step(Press());
  world.StepSeconds(2);  // 20 units at convoy speed, were it not for the wall
  EXPECT_NEAR(p.transform().position().z, 9.5f, 1e-4);

  world.scene().Destroy(shortBox);
  carBox(3);
  world.StepFrames(3);
  EXPECT_NEAR(p.transform().position().z, 8.5f, 1e-4);
}

TEST(PresidentSteering, ADragTurnsItRightAndTheHeadingStaysWithinSixtyDegrees) {
  PresidentLevel level;
  TestWorld world = MakePresidentLevel(level);
  world.Step(Press());
  // rotSpeed 0.1 x frame time x pixels: 600 px in a 1/60 s frame turn it by 1 degree.
  world.Step(Drag(600));
  EXPECT_NEAR(Yaw(*level.president), 1, 1e-3);
  world.StepFrames(1);  // held without a touch: the mouse axis reads 0
  EXPECT_NEAR(Yaw(*level.president), 1, 1e-3);
  EXPECT_GT(level.president->transform().position().x, 0);  // right of the start line

  struct Case {
    float from, dragDegrees, expected;
  };
  // Yaw as it reads back, in [0, 360).
  const Case cases[] = {{50, 20, 60}, {310, -20, 300}, {60, 130, 300}, {0, -30, 330}};
  for (const Case& c : cases) {
    level.president->transform().SetEulerAngles({0, c.from, 0});
    world.Step(Drag(c.dragDegrees * 600));
    EXPECT_NEAR(Yaw(*level.president), c.expected, 1e-3) << c.from << " + " << c.dragDegrees;
  }

  // Lifted: the heading is kept and no longer limited.
  world.Step(Release());
  level.president->transform().SetEulerAngles({0, 90, 0});
  world.Step();
  EXPECT_NEAR(Yaw(*level.president), 90, 1e-3);
}

TEST(PresidentSteering, TheMouseTurnsByTheAxisTimesAThousandFrameTimesSquared) {
  PresidentLevel level;
  TestWorld world = MakePresidentLevel(level);
  world.Step(Press());
  FrameInput mouse = Held();
  mouse.mouseX = 36;  // 36 x 1000 x (1/60)^2 x 0.1 = 1 degree
  world.Step(mouse);
  EXPECT_NEAR(Yaw(*level.president), 1, 1e-3);
  // A touch that began or stands still does not turn the car.
  FrameInput still = Held();
  still.touches.push_back({0, TouchPhase::Stationary, {540, 400}, {500, 0}});
  world.Step(still);
  EXPECT_NEAR(Yaw(*level.president), 1, 1e-3);
}

TEST(PresidentHits, ProtestorsCostHitsOnlyWhileDrivingAndTheEqualHitWrecksIt) {
  PresidentLevel level;
  TestWorld world = MakePresidentLevel(level);
  President& p = *level.president;
  Collider& protestor = ContactOf(world.scene(), "Protestor");
  auto& runner = protestor.gameObject().AddComponent<Protestor>();
  world.Step();

  EngineHooks::TriggerBegin(p, protestor);  // parked: no cost
  EXPECT_EQ(p.crashCount, 0);
  EXPECT_EQ(world.engine().haptics().TakeBuzz(), 0);

  world.Step(Press());
  EngineHooks::TriggerBegin(p, protestor);
  EXPECT_EQ(p.crashCount, 1);
  EXPECT_GT(world.engine().haptics().TakeBuzz(), 0) << "every hit on the president buzzes";
  EXPECT_NEAR(BarSlider(p).value(), 2.0f / 3, 1e-6);
  EXPECT_FALSE(runner.canFollow);  // knocked down

  // A hit does not slow the car.
  const float z = p.transform().position().z;
  world.Step();
  EXPECT_NEAR(p.transform().position().z - z, 10 * kFrame, 1e-4);

  EngineHooks::TriggerBegin(p, protestor);
  runner.canFollow = true;
  EngineHooks::TriggerBegin(p, protestor);
  EXPECT_EQ(p.crashCount, 3);
  EXPECT_TRUE(p.isCrashed);
  EXPECT_TRUE(runner.canFollow);  // the wrecking protestor stays standing
  EXPECT_TRUE(level.gm->levelFailed);
  EXPECT_FALSE(p.health->gameObject().activeSelf());

  // A wrecked car stands still.
  const Vec3 at = p.transform().position();
  world.StepFrames(3);
  EXPECT_EQ(p.transform().position(), at);
}

TEST(PresidentHits, OnlyWreckedGuardsCostHitsAndPassingMaxCrashWrecksNothing) {
  PresidentLevel level;
  TestWorld world = MakePresidentLevel(level);
  President& p = *level.president;
  Guard& guard = AddGuard(world.scene(), "Guard", {0, -1000, 0}, true);
  Collider& guardContact = testing::SilentCollider(guard.gameObject());
  world.Step(Press());
  EngineHooks::TriggerBegin(p, guardContact);
  EXPECT_EQ(p.crashCount, 0);
  EXPECT_EQ(world.engine().haptics().TakeBuzz(), 0);

  guard.isCrashed = true;
  p.crashCount = 3;  // already past maxCrash: the test is for equality
  EngineHooks::TriggerBegin(p, guardContact);
  EXPECT_EQ(p.crashCount, 4);
  EXPECT_GT(world.engine().haptics().TakeBuzz(), 0);
  EXPECT_FALSE(p.isCrashed);
  EXPECT_FALSE(level.gm->levelFailed);
  EXPECT_EQ(BarSlider(p).value(), 0);
}

TEST(PresidentToast, TheWatchOutToastIsRequestedInTheFirstDrivingFrameOfAConvoyWithoutGuards) {
  {
    PresidentLevel level;
    TestWorld world = MakePresidentLevel(level);
    world.Step();
    EXPECT_FALSE(level.president->watchOutShown());  // parked
    world.Step(Press());
    EXPECT_TRUE(level.president->watchOutShown());
  }
  PresidentLevel guarded;
  TestWorld world([&guarded](Scene& s) {
    guarded.gm = &AddHub(s);
    guarded.president = &AddPresident(s, {0, 0, 0}, 3, {{2, 0, 0}});
    AddGuard(s, "Guard", {2, 0, -1}, true);
  });
  world.Step(Press());
  world.StepFrames(3);
  EXPECT_FALSE(guarded.president->watchOutShown());
}

TEST(FinishAnimation, DrivesThePathAtFiveUnitsPerSecondPassingOneWayPointPerFrameAtMost) {
  PresidentLevel level;
  TestWorld world = MakePresidentLevel(level);
  world.Step();
  GameManager& gm = *level.gm;
  gm.convoySpeed = 40;  // not used on the finish path
  Scene& s = world.scene();
  // Two way points on the spot and one 1 unit further on: each still takes its own frame.
  for (Vec3 at : {Vec3{0, 0, 0.05f}, Vec3{0, 0, 0.05f}, Vec3{0, 0, 1}}) {
    GameObject& way = s.CreateObject("Way");
    way.transform().SetPosition(at);
    gm.finishAnimationWayPoints.emplace_back(&way);
  }
  President& p = *level.president;
  gm.StartSequence(p.FinishAnimation());
  EXPECT_NEAR(p.transform().position().z, 0.05f, 1e-5);  // first step: reached way point 0
  EXPECT_FALSE(p.health->gameObject().activeSelf());
  world.Step({}, 0.1f);  // way point 1: already there
  EXPECT_NEAR(p.transform().position().z, 0.05f, 1e-5);
  world.Step({}, 0.1f);  // towards way point 2 at 5 units per second
  EXPECT_NEAR(p.transform().position().z, 0.55f, 1e-5);
  world.Step({}, 0.1f);
  EXPECT_NEAR(p.transform().position().z, 1, 1e-5);
  world.Step({}, 0.1f);
  EXPECT_NEAR(p.transform().position().z, 1, 1e-5);
}

TEST(FinishAnimation, TurnsTowardsTheNextWayPointAtThirtyDegreesPerSecond) {
  PresidentLevel level;
  TestWorld world = MakePresidentLevel(level);
  world.Step();
  GameManager& gm = *level.gm;
  GameObject& way = world.scene().CreateObject("Way");
  way.transform().SetPosition({100, 0, 0});  // due right of the car
  gm.finishAnimationWayPoints.emplace_back(&way);
  gm.StartSequence(level.president->FinishAnimation());
  world.Step({}, 0.5f);
  // 1/60 s in the start step, then half a second.
  EXPECT_NEAR(Yaw(*level.president), 30 * (kFrame + 0.5f), 1e-2);
}

TEST(FinishAnimation, AnEmptyPathHidesTheBarAndEnds) {
  PresidentLevel level;
  TestWorld world = MakePresidentLevel(level);
  world.Step();
  const SequenceHandle run = level.gm->StartSequence(level.president->FinishAnimation());
  EXPECT_FALSE(run.Running());
  EXPECT_FALSE(level.president->health->gameObject().activeSelf());
}

}  // namespace
}  // namespace motorcade
