#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/physics/physics_fixture.h"

namespace motorcade {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using RigidbodyTest = PhysicsTest;

Rigidbody& Body(GameObject& o, bool gravity = true) {
  auto& body = o.AddComponent<Rigidbody>();
  body.useGravity = gravity;
  return body;
}

struct ConstraintCase {
  const char* name;
  int mask;
  bool holdsHeightAndTilt;
};
void PrintTo(const ConstraintCase& c, std::ostream* os) {
  *os << c.name;
}

class ConstraintTest : public PhysicsTest, public ::testing::WithParamInterface<ConstraintCase> {};

// A guard turned 30 degrees is struck high and off-centre by a kinematic car driving sideways.
// Mask 84 keeps its height and its x and z rotation exactly; it still slides and may turn about
// y. Without the mask gravity pulls it down.
TEST_P(ConstraintTest, FrozenAxesHoldUnderASidewaysPush) {
  const ConstraintCase& c = GetParam();
  GameObject& guard = Object("guard", {0, 0.5f, 0});
  guard.transform().SetRotation(Quat::Euler(0, 30, 0));
  Box(guard, false, {1, 1, 2});
  Rigidbody& body = Body(guard);
  body.constraints = static_cast<RigidbodyConstraints>(c.mask);
  const Quat start = guard.transform().rotation();

  GameObject& car = Object("car", {-3, 1.2f, 0.6f});
  Box(car, false);
  Body(car).isKinematic = true;

  for (int frame = 0; frame < 90; ++frame) {
    car.transform().SetPosition(car.transform().position() + Vec3{4.0f * kFrame, 0, 0});
    Frames(1);
  }
  const Vec3 p = guard.transform().position();
  const Quat q = guard.transform().rotation();
  if (c.holdsHeightAndTilt) {
    EXPECT_GT(p.x, 0.5f) << "the car pushed the guard sideways";
    EXPECT_EQ(p.y, 0.5f);
    EXPECT_EQ(q.x, start.x);
    EXPECT_EQ(q.z, start.z);
    EXPECT_EQ(body.velocity().y, 0.0f);
    EXPECT_EQ(body.angularVelocity().x, 0.0f);
    EXPECT_EQ(body.angularVelocity().z, 0.0f);
  } else {
    EXPECT_LT(p.y, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstraintTest,
                         ::testing::Values(ConstraintCase{"Mask84", 84, true},
                                           ConstraintCase{"Free", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Velocity set by code on a frozen axis reads and stays zero.
TEST_F(RigidbodyTest, FrozenAxesZeroAWrittenVelocity) {
  GameObject& guard = Object("guard", {0, 0, 0});
  Box(guard, false);
  Rigidbody& body = Body(guard);
  body.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                     RigidbodyConstraints::FreezeRotationZ;
  body.SetVelocity({1, 5, 2});
  body.SetAngularVelocity({3, 1, 3});
  EXPECT_EQ(body.velocity().y, 0.0f);
  Frames(10);
  EXPECT_EQ(guard.transform().position().y, 0.0f);
  EXPECT_NEAR(guard.transform().position().x, 10 * kFrame, 1e-4f);
  EXPECT_EQ(body.angularVelocity().x, 0.0f);
  EXPECT_EQ(body.angularVelocity().z, 0.0f);
  EXPECT_NEAR(body.angularVelocity().y, 1.0f, 0.1f);
}

// Drag 10 at the engine's fixed step: v <- v / (1 + 10 dt) each step, x advancing by each
// step's slowed speed.
TEST_F(RigidbodyTest, DragSlowsAsDocumented) {
  GameObject& guard = Object("guard", {0, 0, 0});
  Box(guard, false);
  Rigidbody& body = Body(guard, false);
  body.drag = 10;
  body.SetVelocity({6, 0, 0});
  const float dt = scene().System<PhysicsWorld>().fixedStep();

  Frames(30);
  const uint64_t steps = scene().System<PhysicsWorld>().stepCount();
  ASSERT_GT(steps, 0u);
  double v = 6;
  double x = 0;
  for (uint64_t i = 0; i < steps; ++i) {
    v /= 1 + 10.0 * dt;
    x += v * dt;
  }
  EXPECT_NEAR(body.velocity().x, v, 1e-4 * 6);
  EXPECT_NEAR(guard.transform().position().x, x, 1e-3);
  EXPECT_LT(body.velocity().x, 6 * std::exp(-10 * 0.5) * 1.5) << "about e^(-10 t) after 0.5 s";
}

// A kinematic body ignores gravity and follows its transform, pushing a dynamic one aside.
TEST_F(RigidbodyTest, KinematicBodiesDoNotFallAndPush) {
  GameObject& wall = Object("wall", {0, 2, 0});
  Box(wall, false);
  Body(wall).isKinematic = true;
  GameObject& crate = Object("crate", {1.5f, 2, 0});
  Box(crate, false);
  Body(crate, false);

  Frames(30);
  EXPECT_EQ(wall.transform().position(), (Vec3{0, 2, 0}));
  EXPECT_EQ(crate.transform().position(), (Vec3{1.5f, 2, 0}));
  for (int i = 0; i < 30; ++i) {
    wall.transform().SetPosition(wall.transform().position() + Vec3{2 * kFrame, 0, 0});
    Frames(1);
  }
  EXPECT_NEAR(wall.transform().position().x, 1.0f, 1e-5f) << "nothing pushes a kinematic body";
  EXPECT_EQ(wall.transform().position().y, 2.0f);
  EXPECT_GT(crate.transform().position().x, 1.9f) << "the crate was pushed ahead of the wall";
}

// A ragdoll part drops onto the road and rests on it; two guards placed overlapping by code are
// pushed apart.
TEST_F(RigidbodyTest, SolidContacts) {
  GameObject& road = Object("road", {0, -0.5f, 0});
  Box(road, false, {20, 1, 20});
  GameObject& limb = Object("limb", {0, 3, 0});
  limb.AddComponent<CapsuleCollider>().radius = 0.2f;
  Body(limb);
  GameObject& left = Object("left", {-0.3f, 0.5f, 5});
  Box(left, false);
  Body(left);
  GameObject& right = Object("right", {0.3f, 0.5f, 5});
  Box(right, false);
  Body(right);

  Frames(180);
  EXPECT_GT(limb.transform().position().y, 0.15f);
  EXPECT_LT(limb.transform().position().y, 1.05f);
  EXPECT_GT(right.transform().position().x - left.transform().position().x, 0.95f);
  EXPECT_NEAR(left.transform().position().y, 0.5f, 0.05f);
}

// Removed from its object mid-run (the knock-down removes a protestor's body from inside a
// contact callback): the body leaves the world at the end of the frame and the object stays where
// it was, its collider still taking part as a body-less one.
TEST_F(RigidbodyTest, BodyRemovedAtRunTime) {
  GameObject& barrier = Object("barrier", {0, -6, 0});
  Box(barrier, true, {4, 1, 4});
  GameObject& protestor = Object("protestor", {0, 0, 0});
  Box(protestor, false);
  Rigidbody& body = Body(protestor);
  Record(protestor);
  GameObject& car = Object("car", {5, 0, 0});
  Box(car, true);
  Record(car).onContact = [&](Collider&) { scene().Destroy(body); };

  Frames(10);
  const float falling = protestor.transform().position().y;
  EXPECT_LT(falling, 0.0f);
  car.transform().SetPosition({0.5f, falling, 0});
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("protestor.rec <- car", "car.rec <- protestor"));
  EXPECT_EQ(protestor.GetComponent<Rigidbody>(), nullptr);
  const float stopped = protestor.transform().position().y;
  Frames(60);
  EXPECT_EQ(protestor.transform().position().y, stopped);
  EXPECT_THAT(TakeLog(), IsEmpty()) << "still overlapping the car: no new beginning";

  protestor.transform().SetPosition({0, -6, 0});
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("protestor.rec <- barrier"));
}

// Ragdoll toggling: bodies switch between kinematic and dynamic, colliders are switched on and
// off, the object's own collider and body go.
TEST_F(RigidbodyTest, SwitchingKinematicAtRunTime) {
  GameObject& road = Object("road", {0, -0.5f, 0});
  Box(road, false, {20, 1, 20});
  GameObject& torso = Object("torso", {0, 2, 0});
  BoxCollider& torsoBox = Box(torso, false, {0.4f, 0.6f, 0.3f});
  torsoBox.SetEnabled(false);
  Rigidbody& torsoBody = Body(torso);
  torsoBody.isKinematic = true;

  Frames(30);
  EXPECT_EQ(torso.transform().position().y, 2.0f);
  torsoBody.isKinematic = false;
  torsoBox.SetEnabled(true);
  Frames(120);
  EXPECT_NEAR(torso.transform().position().y, 0.3f, 0.1f);
}

// A kinematic body without colliders stands outside the solver's steps; switching it to
// dynamic alone (no collider switched on with it) must bring it back, and it falls.
TEST_F(RigidbodyTest, BodyWithoutCollidersSwitchedToDynamicFalls) {
  GameObject& limb = Object("limb", {0, 2, 0});
  Rigidbody& body = Body(limb);
  body.isKinematic = true;
  Frames(30);
  EXPECT_EQ(limb.transform().position().y, 2.0f);
  body.isKinematic = false;
  Frames(30);
  EXPECT_LT(limb.transform().position().y, 1.0f);
  body.isKinematic = true;
  const float held = limb.transform().position().y;
  Frames(30);
  EXPECT_EQ(limb.transform().position().y, held);
}

// A crate at rest on the road falls asleep (and after a while leaves the solver's world
// altogether) and stays exactly where it lay; each way of disturbing it wakes it and it moves
// again.
struct WakeCase {
  const char* name;
  std::function<void(GameObject& crate, GameObject& other, GameObject& road)> disturb;
};

// A unit crate dropped from two units up onto a road forty units square.
class CrateOnRoadTest : public PhysicsTest {
 protected:
  struct CrateOnRoad {
    GameObject& road;
    GameObject& crate;
    Rigidbody& body;
  };
  CrateOnRoad DropCrateOnRoad() {
    GameObject& road = Object("road", {0, -0.5f, 0});
    Box(road, false, {40, 1, 40});
    GameObject& crate = Object("crate", {0, 2, 0});
    Box(crate, false);
    return {road, crate, Body(crate)};
  }
};

class WakeTest : public CrateOnRoadTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, RestingBodySleepsUntilDisturbed) {
  auto [road, crate, body] = DropCrateOnRoad();
  GameObject& other = Object("other", {8, 0.5f, 0});
  Box(other, false);
  Body(other).isKinematic = true;
  PhysicsWorld& world = scene().System<PhysicsWorld>();

  Frames(1);
  EXPECT_EQ(world.awakeBodyCount(), 1u) << "falling";
  Frames(400);
  ASSERT_EQ(world.awakeBodyCount(), 0u) << "at rest on the road";
  const Vec3 rest = crate.transform().position();
  EXPECT_NEAR(rest.y, 0.5f, 0.05f);
  Frames(30);
  EXPECT_EQ(crate.transform().position(), rest);
  EXPECT_EQ(body.velocity(), Vec3::Zero());

  GetParam().disturb(crate, other, road);
  Frames(1);
  EXPECT_EQ(world.awakeBodyCount(), 1u) << GetParam().name;
  Frames(20);
  EXPECT_GT(Distance(crate.transform().position(), rest), 0.05f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Disturbances, WakeTest,
    ::testing::Values(
        WakeCase{"velocity set",
                 [](GameObject& crate, GameObject&, GameObject&) {
                   crate.GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
                 }},
        WakeCase{"pushed with a force",
                 [](GameObject& crate, GameObject&, GameObject&) {
                   crate.GetComponent<Rigidbody>()->AddForce({0, 0, 400});
                 }},
        WakeCase{"lifted by code",
                 [](GameObject& crate, GameObject&, GameObject&) {
                   crate.transform().SetPosition(crate.transform().position() + Vec3{0, 3, 0});
                 }},
        WakeCase{"hit by a moving body",
                 [](GameObject&, GameObject& other, GameObject&) {
                   other.transform().SetPosition({0.9f, 0.5f, 0});
                 }},
        WakeCase{"road taken away",
                 [](GameObject&, GameObject&, GameObject& road) { road.SetActive(false); }}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// A crate asleep on the road (just fallen asleep, or long enough to have been parked) is given
// a new mass, which builds its body anew, and loses the road in the same frame: the new body
// is awake and falls from its very first step, its gravity handed over like any awake body's.
class RebuiltWhileAsleepTest : public CrateOnRoadTest, public ::testing::WithParamInterface<int> {};

TEST_P(RebuiltWhileAsleepTest, FallsFromItsFirstStep) {
  auto [road, crate, body] = DropCrateOnRoad();
  PhysicsWorld& world = scene().System<PhysicsWorld>();
  Frames(1);
  for (int frame = 0; frame < 400 && world.awakeBodyCount() > 0; ++frame) Frames(1);
  ASSERT_EQ(world.awakeBodyCount(), 0u);
  Frames(GetParam());

  body.mass = 5;
  road.SetActive(false);
  Frames(1);
  EXPECT_NEAR(body.velocity().y, PhysicsWorld::kGravity.y * kFrame, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(JustAsleepAndParked, RebuiltWhileAsleepTest, ::testing::Values(0, 100));

// The same scene and inputs give bit-identical poses, frame by frame.
TEST(PhysicsDeterminism, SameRunTwiceGivesIdenticalPoses) {
  const auto run = [] {
    Engine engine;
    engine.scenes().Add("pile", [](Scene& scene) {
      GameObject& road = scene.CreateObject("road");
      road.transform().SetPosition({0, -0.5f, 0});
      road.AddComponent<BoxCollider>().size = {20, 1, 20};
      for (int i = 0; i < 6; ++i) {
        GameObject& o = scene.CreateObject("crate");
        o.transform().SetPosition({0.3f * static_cast<float>(i % 2), 1.0f + 1.1f * i, 0.1f * i});
        o.transform().SetRotation(Quat::Euler(0, 17.0f * i, 5));
        if (i % 2 == 0) {
          o.AddComponent<BoxCollider>();
        } else {
          o.AddComponent<SphereCollider>();
        }
        o.AddComponent<Rigidbody>().drag = 0.5f * i;
      }
    });
    engine.LoadScene(0);
    std::vector<std::pair<Vec3, Quat>> poses;
    for (int frame = 0; frame < 120; ++frame) {
      engine.Step(1.0f / 60.0f);
      for (const auto& o : engine.scene().objects()) {
        poses.emplace_back(o->transform().position(), o->transform().rotation());
      }
    }
    return poses;
  };
  const auto first = run();
  const auto second = run();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i].first, second[i].first) << "pose " << i;
    ASSERT_EQ(first[i].second, second[i].second) << "pose " << i;
  }
  EXPECT_NE(first.front().first, first.back().first) << "the crates moved";
}

// A car replaced by a clone at the same place before the frame's physics step (as a stored
// upgrade replaces the guards at a level's start): the old body, on its way out, pushes nothing,
// so the clone stays exactly where it was put.
TEST_F(RigidbodyTest, BodyOnItsWayOutPushesNothing) {
  GameObject& old = Object("old guard", {0, 0.5f, 0});
  Box(old, false, {1, 1, 2});
  Body(old, false);
  Frames(1);
  scene().Destroy(old);
  GameObject& clone = Object("guard", {0.3f, 0.5f, 0});
  Box(clone, false, {1, 1, 2});
  Rigidbody& body = Body(clone, false);
  Frames(3);
  EXPECT_EQ(clone.transform().position(), (Vec3{0.3f, 0.5f, 0}));
  EXPECT_EQ(body.velocity(), Vec3::Zero());
}

}  // namespace
}  // namespace motorcade
