#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "engine/physics/physics_fixture.h"

namespace motorcade {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using TriggerContactTest = PhysicsTest;

// A trigger wall and a body-less car moved by code: one report per beginning of an overlap, to
// every component of both objects, however long the overlap lasts.
TEST_F(TriggerContactTest, ReportsEachBeginningOnceToEveryComponentOfBothObjects) {
  GameObject& wall = Object("wall", {0, 0, 0});
  Box(wall, true);
  Record(wall, "a");
  Record(wall, "b");
  GameObject& car = Object("car", {5, 0, 0});
  Box(car, false);
  Record(car);

  Frames(3);
  EXPECT_THAT(TakeLog(), IsEmpty());

  car.transform().SetPosition({0.5f, 0, 0});
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("wall.a <- car", "wall.b <- car", "car.rec <- wall"));

  for (float x : {0.4f, 0.3f, 0.2f}) {  // still overlapping while it moves
    car.transform().SetPosition({x, 0, 0});
    Frames(5);
  }
  EXPECT_THAT(TakeLog(), IsEmpty());

  car.transform().SetPosition({3, 0, 0});
  Frames(2);
  EXPECT_THAT(TakeLog(), IsEmpty());

  car.transform().SetPosition({-0.5f, 0, 0});
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("wall.a <- car", "wall.b <- car", "car.rec <- wall"));
}

struct TriggerRuleCase {
  const char* name;
  bool firstTrigger;
  bool secondTrigger;
  bool secondHasBody;
  bool reported;
};
void PrintTo(const TriggerRuleCase& c, std::ostream* os) {
  *os << c.name;
}

class TriggerRuleTest : public PhysicsTest,
                        public ::testing::WithParamInterface<TriggerRuleCase> {};

// Spheres and capsules too, with or without a rigid body on the mover.
TEST_P(TriggerRuleTest, AtLeastOneTriggerIsNeeded) {
  const TriggerRuleCase& c = GetParam();
  GameObject& first = Object("first", {0, 0, 0});
  first.AddComponent<SphereCollider>().isTrigger = c.firstTrigger;
  Record(first);
  GameObject& second = Object("second", {0, 5, 0});
  auto& capsule = second.AddComponent<CapsuleCollider>();
  capsule.isTrigger = c.secondTrigger;
  capsule.axis = 0;
  if (c.secondHasBody) second.AddComponent<Rigidbody>().useGravity = false;
  Record(second);
  Frames(2);

  second.transform().SetPosition({1.2f, 0, 0});  // capsule along x: reaches x = 0.2
  Frames(2);
  if (c.reported) {
    EXPECT_THAT(TakeLog(), ElementsAre("first.rec <- second", "second.rec <- first"));
  } else {
    EXPECT_THAT(TakeLog(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerRuleTest,
    ::testing::Values(TriggerRuleCase{"TriggerAndTrigger", true, true, false, true},
                      TriggerRuleCase{"TriggerAndSolid", true, false, false, true},
                      TriggerRuleCase{"SolidAndTrigger", false, true, false, true},
                      TriggerRuleCase{"SolidAndSolid", false, false, false, false},
                      TriggerRuleCase{"TriggerAndSolidBody", true, false, true, true},
                      TriggerRuleCase{"SolidAndSolidBody", false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The collider's pose follows a parent's move and its shape grows with the scale.
TEST_F(TriggerContactTest, FollowsParentAndScale) {
  GameObject& finish = Object("finish", {0, 0, 0});
  Box(finish, true);
  Record(finish);
  GameObject& convoy = Object("convoy", {10, 0, 0});
  GameObject& car = scene().CreateObject("car", &convoy.transform());
  Box(car, false);
  Frames(2);

  convoy.transform().SetPosition({1.2f, 0, 0});  // the car's box ends at 0.7: no overlap
  Frames(2);
  EXPECT_THAT(TakeLog(), IsEmpty());
  car.transform().SetLocalScale({2, 1, 1});  // now it reaches 0.2
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("finish.rec <- car"));

  convoy.transform().SetPosition({10, 0, 0});
  Frames(1);
  convoy.transform().SetPosition({-1.2f, 0, 0});
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("finish.rec <- car"));
}

// Colliders that stood still for a while notice a change of their own fields and of their
// parents: each edit below makes the standing box reach the pickup.
TEST_F(TriggerContactTest, StandingCollidersSeeEditsMadeInPlace) {
  struct Edit {
    const char* what;
    std::function<void(GameObject& holder, BoxCollider& box)> apply;
  };
  const std::vector<Edit> edits = {
      {"centre moved",
       [](GameObject&, BoxCollider& box) {
         box.center = {-2, 0, 0};
       }},
      {"box grown",
       [](GameObject&, BoxCollider& box) {
         box.size = {5, 1, 1};
       }},
      {"parent moved",
       [](GameObject& holder, BoxCollider&) {
         holder.transform().SetPosition({0.5f, 0, 0});
       }},
      {"parent scaled",
       [](GameObject& holder, BoxCollider&) {
         holder.transform().SetLocalScale({5, 1, 1});
       }},
  };
  for (const Edit& edit : edits) {
    engine.LoadScene(0);
    GameObject& pickup = Object("pickup", {0, 0, 0});
    Box(pickup, true);
    Record(pickup);
    GameObject& holder = Object("holder", {2, 0, 0});
    GameObject& car = scene().CreateObject("car", &holder.transform());
    BoxCollider& box = Box(car, false);
    Frames(30);
    ASSERT_THAT(TakeLog(), IsEmpty()) << edit.what;
    edit.apply(holder, box);
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("pickup.rec <- car")) << edit.what;
  }
}

// A falling body carries its trigger collider into a pickup.
TEST_F(TriggerContactTest, FollowsRigidBody) {
  GameObject& pickup = Object("pickup", {0, 0, 0});
  Box(pickup, true);
  Record(pickup);
  GameObject& crate = Object("crate", {0, 3, 0});
  crate.AddComponent<SphereCollider>().isTrigger = true;
  crate.AddComponent<Rigidbody>();
  Frames(20);
  EXPECT_THAT(TakeLog(), IsEmpty());
  Frames(60);
  EXPECT_THAT(TakeLog(), ElementsAre("pickup.rec <- crate"));
}

// What a callback does to a collider reported later in the same batch, and how that collider
// behaves once it is back.
enum class Action { Disable, Deactivate, Destroy, DestroyComponent, DeactivateSelf };

struct CallbackCase {
  const char* name;
  Action action;
  std::vector<std::string> firstFrame;
};
void PrintTo(const CallbackCase& c, std::ostream* os) {
  *os << c.name;
}

class CallbackTest : public PhysicsTest, public ::testing::WithParamInterface<CallbackCase> {};

// One trigger ("wall") met in the same step by two cars; the contact with the first car acts on
// the second before its own contact is delivered, which still arrives.
TEST_P(CallbackTest, CallbacksMayChangeTheWorld) {
  const CallbackCase& c = GetParam();
  GameObject& wall = Object("wall", {0, 0, 0});
  Box(wall, true);
  GameObject& first = Object("first", {5, 0, 0});
  Box(first, false);
  GameObject& second = Object("second", {-5, 0, 0});
  BoxCollider& secondBox = Box(second, false);
  Record(second);
  ContactRecorder& firstRecorder = Record(first);
  firstRecorder.onContact = [&, action = c.action](Collider&) {
    switch (action) {
      case Action::Disable:
        secondBox.SetEnabled(false);
        break;
      case Action::Deactivate:
        second.SetActive(false);
        break;
      case Action::Destroy:
        scene().Destroy(second);
        break;
      case Action::DestroyComponent:
        scene().Destroy(secondBox);
        break;
      case Action::DeactivateSelf:
        first.SetActive(false);
        break;
    }
  };
  Frames(1);

  first.transform().SetPosition({0.5f, 0, 0});
  second.transform().SetPosition({-0.5f, 0, 0});
  Frames(1);
  EXPECT_EQ(TakeLog(), c.firstFrame);
  Frames(3);
  EXPECT_THAT(TakeLog(), IsEmpty());

  firstRecorder.onContact = nullptr;
  switch (c.action) {
    case Action::Disable:
      secondBox.SetEnabled(true);  // back while still overlapping: a new beginning
      Frames(1);
      EXPECT_THAT(TakeLog(), ElementsAre("second.rec <- wall"));
      break;
    case Action::Deactivate:
      second.SetActive(true);
      Frames(1);
      EXPECT_THAT(TakeLog(), ElementsAre("second.rec <- wall"));
      break;
    case Action::DeactivateSelf:
      first.SetActive(true);
      Frames(1);
      EXPECT_THAT(TakeLog(), ElementsAre("first.rec <- wall"));
      break;
    case Action::Destroy:
      EXPECT_EQ(scene().Find("second"), nullptr);
      break;
    case Action::DestroyComponent:
      EXPECT_EQ(second.GetComponent<BoxCollider>(), nullptr);
      break;
  }
  EXPECT_EQ(scene().System<PhysicsWorld>().overlappingPairCount(),
            c.action == Action::Destroy || c.action == Action::DestroyComponent ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackTest,
    ::testing::Values(
        // The step saw both cars touch the wall: the second contact arrives whatever the first
        // did to the second car, except to components being destroyed.
        CallbackCase{"DisableOther", Action::Disable, {"first.rec <- wall", "second.rec <- wall"}},
        CallbackCase{
            "DeactivateOther", Action::Deactivate, {"first.rec <- wall", "second.rec <- wall"}},
        CallbackCase{"DestroyOther", Action::Destroy, {"first.rec <- wall"}},
        CallbackCase{"DestroyOthersCollider",
                     Action::DestroyComponent,
                     {"first.rec <- wall", "second.rec <- wall"}},
        CallbackCase{
            "DeactivateSelf", Action::DeactivateSelf, {"first.rec <- wall", "second.rec <- wall"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Switched off and on again between two steps, with no step to see it leave: still a new
// beginning.
TEST_F(TriggerContactTest, ReEnabledWithinAFrameBeginsAnew) {
  GameObject& area = Object("area", {0, 0, 0});
  BoxCollider& areaBox = Box(area, true);
  GameObject& guard = Object("guard", {0.5f, 0, 0});
  Box(guard, false);
  Record(guard);
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("guard.rec <- area"));

  areaBox.SetEnabled(false);
  areaBox.SetEnabled(true);
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("guard.rec <- area"));
  Frames(2);
  EXPECT_THAT(TakeLog(), IsEmpty());
}

// A pickup inside a trigger wall is destroyed and made anew at the same place, by the same name,
// some frames later: the new one meets the wall, never the old one, however soon it comes (the
// old one, on its way out, leaves the physics at the next step even though it stays in the scene
// until its frame ends).
TEST_F(TriggerContactTest, ReplacedInPlaceMeetsTheWallNotItsPredecessor) {
  for (const int framesBetween : {0, 1, 3}) {
    SCOPED_TRACE(framesBetween);
    engine.LoadScene(0);
    GameObject& wall = Object("wall", {0, 0, 0});
    Box(wall, true);
    Record(wall);
    GameObject& old = Object("coin", {0.25f, 0, 0});
    Box(old, true);
    Record(old);
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("wall.rec <- coin", "coin.rec <- wall"));
    scene().Destroy(old);
    Frames(framesBetween);
    GameObject& fresh = Object("coin", {0.25f, 0, 0});
    Box(fresh, true);
    Record(fresh, "new");
    Frames(2);
    EXPECT_THAT(TakeLog(), ElementsAre("wall.rec <- coin", "coin.new <- wall"));
  }
}

// Colliders and bodies added from a callback join at the next step without a doubled report.
TEST_F(TriggerContactTest, CallbackAddsCollidersAndBodies) {
  GameObject& barrier = Object("barrier", {0, 0, 0});
  Box(barrier, true);
  GameObject& runner = Object("runner", {0.5f, 0, 0});
  Box(runner, false);
  GameObject* spawned = nullptr;
  Record(runner).onContact = [&](Collider&) {
    if (spawned) return;
    spawned = &Object("spawned", {-0.5f, 0, 0});
    Box(*spawned, false);
    Record(*spawned);
    runner.AddComponent<Rigidbody>().useGravity = false;
  };
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("runner.rec <- barrier"));
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("spawned.rec <- barrier"));
  Frames(3);
  EXPECT_THAT(TakeLog(), IsEmpty());
}

// Pairs are tested again only when one of their colliders moves: a standing pair keeps its
// overlap while a road-sized zone and a protestor (trigger and kinematic body, moved by code
// across many grid columns) come and go around it.
TEST_F(TriggerContactTest, StandingPairsKeepTheirOverlapWhileOthersMove) {
  GameObject& pickup = Object("pickup", {0, 0, 0});
  Box(pickup, true);
  Record(pickup);
  GameObject& crate = Object("crate", {0.5f, 0, 0});
  Box(crate, false);
  Record(crate);
  GameObject& zone = Object("zone", {0, 10, 0});
  Box(zone, true, {300, 1, 300});
  Record(zone);
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("pickup.rec <- crate", "crate.rec <- pickup"));

  zone.transform().SetPosition({0, 0, 100});
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("pickup.rec <- zone", "zone.rec <- pickup",
                                     "crate.rec <- zone", "zone.rec <- crate"));
  for (float z : {90.0f, 60.0f, -40.0f}) {
    zone.transform().SetPosition({10, 0, z});
    Frames(1);
  }
  EXPECT_THAT(TakeLog(), IsEmpty());

  GameObject& protestor = Object("protestor", {40, 5, 0});
  auto& capsule = protestor.AddComponent<CapsuleCollider>();
  capsule.isTrigger = true;
  capsule.radius = 0.3f;
  protestor.AddComponent<Rigidbody>().isKinematic = true;
  Record(protestor);
  Frames(1);
  EXPECT_THAT(TakeLog(), IsEmpty());
  for (float x = 40; x > -0.5f; x -= 0.75f) {
    protestor.transform().SetPosition({x, 0.5f, 0});
    Frames(1);
  }
  EXPECT_THAT(TakeLog(), ElementsAre("zone.rec <- protestor", "protestor.rec <- zone",
                                     "crate.rec <- protestor", "protestor.rec <- crate",
                                     "pickup.rec <- protestor", "protestor.rec <- pickup"));
  EXPECT_EQ(protestor.transform().position().y, 0.5f) << "a kinematic body does not fall";

  zone.transform().SetPosition({0, 10, 0});
  Frames(1);
  zone.transform().SetPosition({0, 0, 0});
  Frames(1);
  EXPECT_THAT(TakeLog(),
              ElementsAre("pickup.rec <- zone", "zone.rec <- pickup", "crate.rec <- zone",
                          "zone.rec <- crate", "zone.rec <- protestor", "protestor.rec <- zone"));
  EXPECT_EQ(scene().System<PhysicsWorld>().overlappingPairCount(), 6u);
}

}  // namespace
}  // namespace motorcade
