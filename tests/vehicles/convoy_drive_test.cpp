#include <gtest/gtest.h>

#include "engine/ui/event_system.h"
#include "support/test_world.h"
#include "vehicles/convoy_scene.h"

namespace motorcade {
namespace {

using testing::AddFloatingBody;
using testing::AddGuard;
using testing::AddHub;
using testing::AddPresident;
using testing::Drag;
using testing::Press;
using testing::Release;
using testing::TestWorld;

// A trigger box on `object`, as every car and area of a level carries one.
BoxCollider& AddTrigger(GameObject& object, Vec3 size) {
  auto& box = object.AddComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = true;
  return box;
}

// A short street: the president with three slots, two convoy guards beside it, and 30 units
// ahead a recruitment area across the road whose parked guard stands beside the road.
struct Street {
  GameManager* gm = nullptr;
  President* president = nullptr;
  Guard* left = nullptr;
  Guard* right = nullptr;
  Guard* parked = nullptr;
  GuardArea* area = nullptr;
};

std::function<void(Scene&)> StreetBuilder(Street& street) {
  return [&street](Scene& s) {
    s.CreateObject("EventSystem").AddComponent<EventSystem>();
    street.gm = &AddHub(s);
    street.president = &AddPresident(s, {0, 0, 0}, 3, {{-3, 0, -2}, {3, 0, -2}, {0, 0, -5}});
    AddTrigger(street.president->gameObject(), {2, 1, 4});
    AddFloatingBody(street.president->gameObject()).isKinematic = true;
    street.left = &AddGuard(s, "Left", {-3, 0, -3}, true);
    street.right = &AddGuard(s, "Right", {3, 0, -3}, true);
    for (Guard* g : {street.left, street.right}) {
      g->speedNow = 10;  // authored chase rate of the convoy guards
      AddTrigger(g->gameObject(), {1.5f, 1, 3});
      AddFloatingBody(g->gameObject());
    }
    GameObject& area = s.CreateObject("Area");
    area.transform().SetPosition({3, 0, 30});
    AddTrigger(area, {16, 4, 4});
    street.area = &area.AddComponent<GuardArea>();
    street.parked = &AddGuard(s, "Parked", {9, 0, 30}, false, &area.transform());
    AddTrigger(street.parked->gameObject(), {1.5f, 1, 3});
    AddFloatingBody(street.parked->gameObject());
  };
}

float SignedYaw(const Transform& t) {
  const float y = t.eulerAngles().y;
  return y > 180 ? y - 360 : y;
}

TEST(ConvoyDrive, FromTheFirstPressTheConvoyDrivesSteersFollowsAndRecruits) {
  Street street;
  TestWorld world(StreetBuilder(street));
  world.StepFrames(10);
  Transform& car = street.president->transform();
  EXPECT_EQ(car.position(), Vec3::Zero());  // parked until the first press
  ASSERT_TRUE(street.left->guardPosPoint);
  ASSERT_TRUE(street.right->guardPosPoint);

  world.Step(Press());
  EXPECT_GT(car.position().z, 0);

  // A long drag right, then left, then back: the heading never leaves +-60 degrees.
  float most = 0, least = 0;
  const auto steer = [&](float pixels, int frames) {
    for (int i = 0; i < frames; ++i) {
      world.Step(Drag(pixels));
      const float yaw = SignedYaw(car);
      EXPECT_LE(yaw, 60.001f);
      EXPECT_GE(yaw, -60.001f);
      most = std::max(most, yaw);
      least = std::min(least, yaw);
    }
  };
  steer(6000, 10);  // 10 degrees a frame
  EXPECT_NEAR(most, 60, 1e-3);
  steer(-6000, 12);
  EXPECT_NEAR(least, -60, 1e-3);
  steer(36000, 1);  // back to straight ahead
  EXPECT_NEAR(SignedYaw(car), 0, 1e-2);
  world.Step(Release());

  // The convoy drives on; the guards keep up with their slots.
  world.StepSeconds(1.5f);
  for (Guard* g : {street.left, street.right}) {
    const float lag = Distance(g->transform().position(), g->guardPosPoint->transform().position());
    EXPECT_LT(lag, 1.5f) << g->gameObject().name();
    EXPECT_GT(g->transform().position().z, 15) << g->gameObject().name();
  }
  EXPECT_FALSE(street.parked->canFollow);

  // Passing the area recruits its guard, which leaves the area and takes the free slot.
  world.StepSeconds(2.5f);
  ASSERT_FALSE(street.area->isGuardHere);
  Guard& recruit = *street.parked;
  EXPECT_TRUE(recruit.canFollow);
  EXPECT_EQ(recruit.transform().parent(), nullptr);
  ASSERT_TRUE(recruit.guardPosPoint);
  EXPECT_EQ(&recruit.guardPosPoint->gameObject(), world.scene().Find("Slot2"));
  world.StepSeconds(1.5f);
  EXPECT_LT(Distance(recruit.transform().position(), recruit.guardPosPoint->transform().position()),
            1.5f);
  EXPECT_GT(car.position().z, 50);
  EXPECT_FALSE(street.president->isCrashed);
}

}  // namespace
}  // namespace motorcade
