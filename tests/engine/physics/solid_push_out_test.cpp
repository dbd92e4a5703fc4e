// A collider moved by its transform asks the world how to step back out of the solid colliders
// without a body: the way out is the shortest sideways move, so a car driven into a kerb at an
// angle keeps its movement along it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/angles.h"
#include "engine/math/quat.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/layer_matrix.h"

namespace motorcade {
namespace {

constexpr int kApart = 5;  // a layer that does not meet the default one

class SolidPushOutTest : public PhysicsTest {
 protected:
  SolidPushOutTest() {
    LayerMatrix layers;
    layers.SetMeets(kApart, 0, false);
    engine.SetLayers(layers);
    engine.LoadScene(0);
    // A kerb along +z whose inner face is at x = 10; the car is a trigger box 2 wide, 4 long.
    kerb = &Object("Kerb", {11, 1, 0});
    kerbBox = &Box(*kerb, false, {2, 2, 100});
    car = &Object("Car", {0, 1, 0});
    carBox = &Box(*car, true, {2, 1, 4});
    Frames(1);
  }

  Vec3 PushAt(Vec3 position, float yaw = 0) {
    car->transform().SetPosition(position);
    car->transform().SetEulerAngles({0, yaw, 0});
    return carBox->SolidPushOut();
  }

  GameObject* kerb = nullptr;
  BoxCollider* kerbBox = nullptr;
  GameObject* car = nullptr;
  BoxCollider* carBox = nullptr;
};

// Names the caller's line, as the checks of one test are many.
void ExpectNear(Vec3 actual, Vec3 expected, int line = __builtin_LINE()) {
  SCOPED_TRACE("checked at line " + std::to_string(line));
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(SolidPushOutTest, TheWayOutIsTheShortestSidewaysMove) {
  ExpectNear(PushAt({5, 1, 0}), {});  // clear of the kerb
  ExpectNear(PushAt({9, 1, 0}), {});  // touching counts as apart
  ExpectNear(PushAt({9.5f, 1, 3}), {-0.5f, 0, 0});
  // Turned 60 degrees its footprint reaches 2 sin 60 + 1 cos 60 = 2.23 units along x.
  const float reach = 2 * std::sin(60 * kDegToRad) + 1 * std::cos(60 * kDegToRad);
  ExpectNear(PushAt({9, 1, 0}, 60), {10 - reach - 9, 0, 0});
  // Far above the kerb nothing touches.
  ExpectNear(PushAt({9.5f, 5, 0}), {});
}

// The ground holds a car up, not sideways: a car tipped nose down into a wide floor is not sent
// across it to the floor's edge.
TEST_F(SolidPushOutTest, AFloorUnderACarTippedIntoItDoesNotPushItSideways) {
  Box(Object("Ground", {0, -0.5f, 0}), false, {80, 1, 100});
  Frames(1);
  car->transform().SetPosition({-2.7f, 0.45f, 0});
  car->transform().SetEulerAngles({20, 0, 0});
  ExpectNear(carBox->SolidPushOut(), {});
}

TEST_F(SolidPushOutTest, ACarDrivenIntoTheKerbSlidesAlongIt) {
  // Heading 60 degrees right of +z at 10 units per second, stepped out after every move.
  car->transform().SetPosition({0, 1, 0});
  car->transform().SetEulerAngles({0, 60, 0});
  for (int frame = 0; frame < 240; ++frame) {
    Transform& t = car->transform();
    t.SetPosition(t.position() + t.forward() * (10 * kFrame));
    t.SetPosition(t.position() + carBox->SolidPushOut());
    Frames(1);
  }
  const Vec3 p = car->transform().position();
  const float reach = 2 * std::sin(60 * kDegToRad) + 1 * std::cos(60 * kDegToRad);
  EXPECT_NEAR(p.x, 10 - reach, 1e-3f);  // against the kerb, not through it
  // Along the kerb it kept the forward part of its speed: 5 units per second for 4 s.
  EXPECT_NEAR(p.z, 20, 0.01f);
}

TEST_F(SolidPushOutTest, OnlySolidsWithoutABodyOnAMeetingLayerHoldACar) {
  GameObject& trigger = Object("Trigger", {-11, 1, 0});
  Box(trigger, true, {2, 2, 100});
  GameObject& falling = Object("Falling", {0, 1, 20});
  Box(falling, false, {2, 2, 2});
  falling.AddComponent<Rigidbody>().useGravity = false;
  GameObject& apart = Object("Apart", {0, 1, -20});
  Box(apart, false, {2, 2, 2});
  apart.SetLayer(kApart);
  Frames(1);
  ExpectNear(PushAt({-9.5f, 1, 0}), {});            // a trigger
  ExpectNear(PushAt({0, 1, 18.5f}), {});            // a solid carried by a rigid body
  ExpectNear(PushAt({0, 1, -18.5f}), {});           // a layer the car does not meet
  ExpectNear(PushAt({9.5f, 1, 0}), {-0.5f, 0, 0});  // the kerb still holds it
}

// A long move (a slow frame, a fast car) takes a car deeper into the kerb than its own height:
// the kerb still holds it, and sends it back to the side it came from even past its middle.
TEST_F(SolidPushOutTest, ALongMoveIntoTheKerbComesBackOutTheWayItCame) {
  struct Case {
    const char* what;
    float from;  // x where the car stood clear, heading +z
    float to;    // x after the move
    float yaw;
    Vec3 push;
  };
  const float reach60 = 2 * std::sin(60 * kDegToRad) + 1 * std::cos(60 * kDegToRad);
  const Case cases[] = {
      {"deeper than the car is tall", 9, 10.6f, 0, {-1.6f, 0, 0}},
      {"past the kerb's middle", 9, 11.5f, 0, {-2.5f, 0, 0}},
      {"turned, past the middle", 7.5f, 11.2f, 60, {10 - reach60 - 11.2f, 0, 0}},
      {"from the far side, past the middle", 13.5f, 10.8f, 0, {2.2f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    car->transform().SetPosition({c.to, 1, 0});
    car->transform().SetEulerAngles({0, c.yaw, 0});
    ExpectNear(carBox->SolidPushOut({c.to - c.from, 0, 0}), c.push);
  }
  // Without the move it knows only the shortest way, which past the middle is the far side.
  ExpectNear(PushAt({11.5f, 1, 0}), {1.5f, 0, 0});
}

// A solid holds a car where the last step left it: moved by code, switched off and on, put on
// a layer the car does not meet, or destroyed, it holds (or stops holding) from the next step.
TEST_F(SolidPushOutTest, ASolidHoldsAsTheLastStepLeftIt) {
  const Vec3 inside{9.5f, 1, 0};      // half a unit into the kerb where it was authored
  const Vec3 mirrored{-9.5f, 1, 0};   // the same, had it stood on the other side
  kerb->transform().SetPosition({-11, 1, 0});
  ExpectNear(PushAt(inside), {-0.5f, 0, 0});  // until the next step, as it stood
  Frames(1);
  ExpectNear(PushAt(inside), {});
  ExpectNear(PushAt(mirrored), {0.5f, 0, 0});
  kerb->transform().SetPosition({11, 1, 0});
  kerbBox->SetEnabled(false);
  Frames(1);
  ExpectNear(PushAt(inside), {});
  kerbBox->SetEnabled(true);
  Frames(1);
  ExpectNear(PushAt(inside), {-0.5f, 0, 0});
  ExpectNear(PushAt(mirrored), {});
  kerb->SetLayer(kApart);
  Frames(1);
  ExpectNear(PushAt(inside), {});
  kerb->SetLayer(0);
  Frames(1);
  ExpectNear(PushAt(inside), {-0.5f, 0, 0});
  // Destroyed, it holds until the next step, which it takes no part in.
  scene().Destroy(*kerb);
  ExpectNear(PushAt(inside), {-0.5f, 0, 0});
  Frames(1);
  ExpectNear(PushAt(inside), {});
}

// Into a corner of two solids: one pass would leave it in the other.
TEST_F(SolidPushOutTest, ACornerPushesOutOfBoth) {
  Box(Object("Cap", {0, 1, 11}), false, {30, 2, 2});
  Frames(1);
  ExpectNear(PushAt({9.5f, 1, 8.5f}), {-0.5f, 0, -0.5f});
}

}  // namespace
}  // namespace motorcade
