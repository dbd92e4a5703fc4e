#include "engine/window/view_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace motorcade {
namespace {

// Where world points land for a camera of the engine's convention (+x right, +y up, looking
// along its +z), on a 800 x 600 screen with the origin at the bottom left.
TEST(CameraViewTest, WorldPointsLandWhereTheCameraSeesThem) {
  CameraView view;
  view.fieldOfView = 60;
  view.screenSize = {800, 600};
  const float edge = 5 * std::tan(30 * std::numbers::pi_v<float> / 180);  // top of the view at z 5

  struct Case {
    const char* what;
    Vec3 position;
    Quat rotation;
    Vec3 world;
    Vec2 screen;
  };
  const Case cases[] = {
      {"straight ahead", {}, {}, {0, 0, 5}, {400, 300}},
      {"at the top edge", {}, {}, {0, edge, 5}, {400, 600}},
      {"right edge", {}, {}, {edge * 800 / 600, 0, 5}, {800, 300}},
      {"camera moved", {10, 2, 0}, {}, {10, 2, 5}, {400, 300}},
      {"turned right: +x ahead", {}, Quat::Euler(0, 90, 0), {5, 0, 0}, {400, 300}},
      {"turned right: +z on the left",
       {},
       Quat::Euler(0, 90, 0),
       {5, 0, edge * 800 / 600},
       {0, 300}},
      // Tilted down by half the field of view: a point level with the camera is at the top.
      {"looking down", {}, Quat::Euler(30, 0, 0), {0, 0, 5}, {400, 600}},
  };
  for (const Case& c : cases) {
    view.position = c.position;
    view.rotation = c.rotation;
    const auto at = view.WorldToScreen(c.world);
    ASSERT_TRUE(at.has_value()) << c.what;
    EXPECT_NEAR(at->x, c.screen.x, 0.05f) << c.what;
    EXPECT_NEAR(at->y, c.screen.y, 0.05f) << c.what;
  }
}

TEST(CameraViewTest, PointsBehindTheCameraAreNotOnScreen) {
  CameraView view;
  view.screenSize = {800, 600};
  EXPECT_FALSE(view.WorldToScreen({0, 0, -1}).has_value());
  EXPECT_FALSE(view.WorldToScreen({0, 0, 0}).has_value());
}

TEST(CameraViewTest, DepthRunsFromMinusOneAtTheNearPlaneToOneAtTheFarPlane) {
  CameraView view;
  view.nearClip = 0.5f;
  view.farClip = 200;
  const Mat4 vp = view.ViewProjection();
  const auto nearPoint = vp.Apply({0, 0, 0.5f});
  const auto farPoint = vp.Apply({0, 0, 200});
  EXPECT_NEAR(nearPoint[2] / nearPoint[3], -1, 1e-4f);
  EXPECT_NEAR(farPoint[2] / farPoint[3], 1, 1e-4f);
}

}  // namespace
}  // namespace motorcade
