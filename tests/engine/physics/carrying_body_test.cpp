#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/physics/physics_fixture.h"

namespace motorcade {
namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();

// A road forty units square with its top at height zero.
class CarryingBodyTest : public PhysicsTest {
 protected:
  CarryingBodyTest() { Box(Object("road", {0, -0.5f, 0}), false, {40, 1, 40}); }

  Rigidbody& Body(GameObject& o, bool kinematic) {
    auto& body = o.AddComponent<Rigidbody>();
    body.isKinematic = kinematic;
    return body;
  }
};

// A unit box moved from under a hovering kinematic holder to under a falling body without
// colliders of its own: from then on the falling body carries it and lands on it, on the road,
// and the holder carries nothing: a crate dropped where the box was falls past it to the road.
TEST_F(CarryingBodyTest, BoxMovedUnderAnotherBodyIsCarriedByIt) {
  GameObject& holder = Object("holder", {10, 5, 0});
  Body(holder, true);
  GameObject& box = Object("box", {10, 5, 0});
  Box(box, false);
  box.transform().SetParent(&holder.transform());
  GameObject& faller = Object("faller", {0, 3, 0});
  Body(faller, true);
  Frames(5);
  EXPECT_EQ(box.transform().position(), (Vec3{10, 5, 0}));

  box.transform().SetParent(&faller.transform(), false);
  box.transform().SetLocalPosition({});
  faller.GetComponent<Rigidbody>()->isKinematic = false;
  GameObject& crate = Object("crate", {10, 7, 0});
  Box(crate, false);
  Body(crate, false);
  Frames(120);
  EXPECT_NEAR(faller.transform().position().y, 0.5f, 0.05f) << "landed on the box it carries";
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "fell past the empty holder";
}

// A limb fallen onto the road with a body of its own, under a kinematic holder waiting where it
// lands: once its body is
// switched off or removed, its box is no longer that body's. Switched off, the body still comes
// first on its object, so the box stands as a static solid where the limb lay; removed, the
// holder's body carries it. Either way a crate dropped on it comes to rest on top of it.
class LimbLosingItsBodyTest : public CarryingBodyTest,
                              public ::testing::WithParamInterface<bool> {};

TEST_P(LimbLosingItsBodyTest, CrateDroppedOnItRestsOnTop) {
  const bool removed = GetParam();
  GameObject& holder = Object("holder", {0, 0.5f, 0});
  Body(holder, true);
  GameObject& limb = Object("limb", {0, 3, 0});
  Box(limb, false);
  Rigidbody& limbBody = Body(limb, false);
  limb.transform().SetParent(&holder.transform());
  Frames(120);
  ASSERT_NEAR(limb.transform().position().y, 0.5f, 0.05f) << "fell onto the road";

  if (removed) {
    scene().Destroy(limbBody);
  } else {
    limbBody.SetEnabled(false);
  }
  Frames(2);
  GameObject& crate = Object("crate", {0, 3, 0});
  Box(crate, false);
  Body(crate, false);
  Frames(120);
  EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(SwitchedOffAndRemoved, LimbLosingItsBodyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "removed" : "switched_off"; });

// A unit crate dropped onto the road has its collider or its scale edited by code, while it
// falls (awake and moved by the solver every step) or long after it came to rest (asleep and
// parked out of the solver): its body is built anew from the edit and comes to rest by it.
struct CrateEdit {
  const char* name;
  std::function<void(GameObject& crate, BoxCollider& box)> edit;
  float lowest;  // where the crate's object comes to rest, at least and at most
  float highest;
};

void PrintTo(const CrateEdit& e, std::ostream* os) {
  *os << e.name;
}

class EditedCrateTest : public CarryingBodyTest,
                        public ::testing::WithParamInterface<std::tuple<CrateEdit, int>> {};

TEST_P(EditedCrateTest, ComesToRestByTheEdit) {
  const auto& [edit, framesBefore] = GetParam();
  GameObject& crate = Object("crate", {0, 2, 0});
  BoxCollider& box = Box(crate, false);
  Body(crate, false);
  Frames(framesBefore);
  edit.edit(crate, box);
  Frames(150);
  const float y = crate.transform().position().y;
  EXPECT_GE(y, edit.lowest) << edit.name;
  EXPECT_LE(y, edit.highest) << edit.name;
}

INSTANTIATE_TEST_SUITE_P(
    FallingAndParked, EditedCrateTest,
    ::testing::Combine(
        ::testing::Values(
            CrateEdit{"unchanged", [](GameObject&, BoxCollider&) {}, 0.45f, 0.55f},
            CrateEdit{"size halved", [](GameObject&, BoxCollider& box) { box.size = {0.5f, 0.5f, 0.5f}; },
                      0.2f, 0.3f},
            CrateEdit{"centre raised",
                      [](GameObject&, BoxCollider& box) { box.center = {0, 0.5f, 0}; }, -0.05f,
                      0.05f},
            CrateEdit{"made a trigger",
                      [](GameObject&, BoxCollider& box) { box.isTrigger = true; }, -kFar, -1.0f},
            CrateEdit{"object scaled",
                      [](GameObject& crate, BoxCollider&) {
                        crate.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
                      },
                      0.2f, 0.3f}),
        // Frames before the edit: falling, then parked (asleep for well over a second).
        ::testing::Values(10, 600)),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name + (std::get<1>(info.param) < 100 ? "_falling" : "_parked");
    });

}  // namespace
}  // namespace motorcade
