#include "effects/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/math/angles.h"
#include "engine/render/camera.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "support/test_world.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

using testing::kFrame;
using testing::TestWorld;

constexpr Vec3 kChaseOffset{0, 5, -10};
constexpr Vec3 kChaseTilt{20, 0, 0};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct Pose {
  Vec3 position;
  Quat rotation;
  friend bool operator==(const Pose&, const Pose&) = default;
};

// A president's car and the camera rig on the "MainCamera" object. The hub lives outside the
// scene so that only the fields the rig reads are in play; the car's own behaviour is disabled
// so that it stays where the test puts it.
class CameraRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameManager::instance = &hub;
    InputManager::isMoving = false;
  }
  void TearDown() override {
    world.reset();
    GameManager::instance = nullptr;
    InputManager::isMoving = false;
  }

  // Builds the scene and runs its first frame (the rig's before-first-frame step).
  void Build(Vec3 carEuler, Vec3 cameraPos, Quat cameraRot = Quat::Identity()) {
    world.reset();
    world = std::make_unique<TestWorld>([=, this](Scene& s) {
      GameObject& car = s.CreateObject("President");
      car.SetTag("President");
      car.transform().SetEulerAngles(carEuler);
      president = &car.AddComponent<President>();
      president->SetEnabled(false);
      hub.president = president;

      GameObject& cameraObject = s.CreateObject("Main Camera");
      cameraObject.SetTag("MainCamera");
      cameraObject.transform().SetPosition(cameraPos);
      cameraObject.transform().SetRotation(cameraRot);
      cameraObject.AddComponent<Camera>();
      rig = &cameraObject.AddComponent<CameraController>();
      rig->posOffset = kChaseOffset;
      rig->rotOffset = kChaseTilt;
    });
    world->Step();
  }

  [[nodiscard]] Pose CameraPose() const {
    return {rig->transform().position(), rig->transform().rotation()};
  }

  GameManager hub;
  std::unique_ptr<TestWorld> world;
  President* president = nullptr;
  CameraController* rig = nullptr;
};

TEST_F(CameraRigTest, StartLooksUpTheCameraAndThePresident) {
  Build({0, 0, 0}, {3, 3, 3});
  EXPECT_EQ(rig->cam.get(), rig->GetComponent<Camera>());
  EXPECT_EQ(rig->target.get(), &president->gameObject());
}

// The pitch is 2 * atan(sin(10 degrees)), not the 20 degrees of the tilt, because only the x part
// of the tilt is added to the car's rotation.
TEST_F(CameraRigTest, FollowStepPlacesTheCameraRigidlyBehindThePresident) {
  struct Case {
    Vec3 carEuler;
    Vec3 position;
    Vec3 euler;
  };
  const float pitch = 2 * std::atan(std::sin(10 * kDegToRad)) * kRadToDeg;
  const Case cases[] = {
      {{0, 0, 0}, {0, 5, -10}, {pitch, 0, 0}},
      {{0, 30, 0}, {-5, 5, -8.660f}, {19.0f, 30.9f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carEuler.y);
    Build(c.carEuler, {7, 7, 7});
    rig->isFocusedPresident = true;
    InputManager::isMoving = true;
    world->Step();
    ExpectNear(rig->transform().position(), c.position, 1e-3f);
    ExpectNear(rig->transform().eulerAngles(), c.euler, 0.05f);

    // spd and useLerp change nothing: the placement is immediate from anywhere.
    const Pose followed = CameraPose();
    rig->transform().SetPosition({100, 0, 0});
    rig->transform().SetRotation(Quat::Euler(0, 90, 0));
    rig->FollowPlayer(president->gameObject(), 5, true);
    EXPECT_EQ(CameraPose(), followed);
  }
}

TEST_F(CameraRigTest, FollowStepWaitsForMovingFocusedAndIntactPresident) {
  struct Case {
    const char* name;
    bool moving;
    bool focused;
    bool crashed;
  };
  const Case cases[] = {
      {"not moving", false, true, false},
      {"not focused", true, false, false},
      {"crashed", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputManager::isMoving = false;  // keeps the overview from easing in the first frame
    Build({0, 0, 0}, {7, 7, 7});
    const Pose before = CameraPose();
    InputManager::isMoving = c.moving;
    rig->isFocusedPresident = c.focused;
    president->isCrashed = c.crashed;
    world->StepSeconds(1);  // within the overview's wait, so only the follow step could move it
    EXPECT_EQ(CameraPose(), before);
  }
}

TEST_F(CameraRigTest, OverviewEasesTowardsItsViewpointAndEndsAtTheFirstArrival) {
  const Vec3 start{0, 5, -10};
  Build({0, 0, 0}, start);
  const Vec3 goPos{7.0f, 3.6f, -7.6f};
  const Quat overview = Quat::Euler(15, -46, 0);
  const double firstFrame = world->engine().time().time();

  // Nothing moves during the 1.5 s wait.
  while (world->engine().time().time() + kFrame < firstFrame + 1.5 - 1e-6) {
    world->Step();
    ASSERT_EQ(rig->transform().position(), start);
  }
  // At 1/60 s a frame the camera covers 1/12 of the remaining distance.
  world->Step();
  ExpectNear(rig->transform().position(), start + (goPos - start) / 12.0f, 1e-4f);
  EXPECT_GT(Angle(rig->transform().rotation(), Quat::Identity()), 0.1f);

  // The position arrives long before the rotation; arrival of either ends the overview, so the
  // camera stops still turned away from the overview heading.
  world->StepSeconds(5);
  const Pose settled = CameraPose();
  EXPECT_LE(Distance(settled.position, goPos), 0.05f);
  EXPECT_GT(Angle(settled.rotation, overview), 1.0f);
  world->StepSeconds(1);
  EXPECT_EQ(CameraPose(), settled);
}

TEST_F(CameraRigTest, OverviewLeavesTheCameraAloneAfterAPressOrWhenAlreadyThere) {
  struct Case {
    const char* name;
    Vec3 cameraPos;
    bool pressDuringWait;
  };
  const Case cases[] = {
      {"first press during the wait", {0, 5, -10}, true},
      {"already within 0.05 of the viewpoint", {7.0f, 3.6f, -7.57f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputManager::isMoving = false;
    Build({0, 0, 0}, c.cameraPos, Quat::Euler(0, 10, 0));
    const Pose before = CameraPose();
    world->StepSeconds(1);
    InputManager::isMoving = c.pressDuringWait;
    world->StepSeconds(3);
    EXPECT_EQ(CameraPose(), before);
  }
}

TEST_F(CameraRigTest, FocusingMoveLandsThenFollowTakesOverInTheSameFrame) {
  Build({0, 0, 0}, {0, 5, -20});
  InputManager::isMoving = true;
  Vec3 last = rig->transform().position();
  rig->StartFocusPresidentCar();
  // The first step runs inside the call: at most 40 units per second of the last frame.
  EXPECT_NEAR(Distance(rig->transform().position(), last), 40 * kFrame, 1e-4f);

  int frames = 0;
  while (!rig->isFocusedPresident && frames < 100) {
    last = rig->transform().position();
    const bool arrived = Distance(last, kChaseOffset) <= 0.001f;
    world->Step();
    ++frames;
    EXPECT_LE(Distance(rig->transform().position(), last), 40 * kFrame + 1e-4f);
    // The frame after the arrival sets the flag, and the follow step places the camera then.
    EXPECT_EQ(rig->isFocusedPresident, arrived);
  }
  ASSERT_TRUE(rig->isFocusedPresident);
  EXPECT_EQ(rig->transform().position(), kChaseOffset);
  EXPECT_NEAR(rig->transform().eulerAngles().x, 19.70f, 0.01f);
  EXPECT_NEAR(rig->transform().eulerAngles().y, 0, 1e-3f);
}

TEST_F(CameraRigTest, FocusingMoveAlreadyInPlaceFocusesInTheCallersStep) {
  Build({0, 0, 0}, kChaseOffset, Quat::Euler(0, 45, 0));
  const Pose before = CameraPose();
  rig->StartFocusPresidentCar();
  EXPECT_TRUE(rig->isFocusedPresident);
  EXPECT_EQ(CameraPose(), before);
}

// The move aims at the offset turned by the car's rotation at the press, the arrival test uses the
// unturned offset: with a turned car the rig never focuses and the chase view never starts.
TEST_F(CameraRigTest, FocusingMoveFromATurnedCarNeverFocuses) {
  Build({0, 30, 0}, {0, 5, -20});
  InputManager::isMoving = true;
  rig->StartFocusPresidentCar();
  world->StepSeconds(3);
  EXPECT_FALSE(rig->isFocusedPresident);
  ExpectNear(rig->transform().position(), {-5, 5, -8.660f}, 1e-3f);
  // Still turning towards the focusing pitch with no heading: the follow step has not run.
  ExpectNear(rig->transform().eulerAngles(), {18, 0, 0}, 0.01f);
}

}  // namespace
}  // namespace motorcade
