#include "effects/roof_mount.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "flow/game_manager.h"
#include "support/test_world.h"
#include "vehicles/guard.h"
#include "vehicles/guard_pos.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

using testing::TestWorld;

constexpr Vec3 kOffset{0, -0.1f, -0.3f};

// The president's car, guards in the FL and F slots and a light bar mounted on the convoy. The
// hub lives outside the scene so that only the fields the mount reads are in play; the cars'
// own behaviour is disabled so that they stay where the test puts them.
class RoofMountTest : public ::testing::Test {
 protected:
  void SetUp() override { GameManager::instance = &hub; }
  void TearDown() override {
    world.reset();
    GameManager::instance = nullptr;
  }

  void Build() {
    world = std::make_unique<TestWorld>([this](Scene& s) {
      GameObject& car = s.CreateObject("President");
      car.transform().SetPosition({0, 0, 10});
      president = &car.AddComponent<President>();
      president->SetEnabled(false);
      hub.president = president;
      left = &AddGuard(s, "FL", {-2.7f, 0, 12.6f}, 30);
      lead = &AddGuard(s, "F", {0, 0, 15.8f}, -20);
      GameObject& bar = s.CreateObject("LightBar");
      bar.AddComponent<RoofMount>().offset = kOffset;
      mount = &bar.transform();
    });
  }

  Guard& AddGuard(Scene& s, const std::string& slotName, Vec3 at, float heading) {
    GameObject& slot = s.CreateObject("Slot" + slotName);
    slot.AddComponent<GuardPos>().posName = slotName;
    GameObject& car = s.CreateObject("Guard" + slotName);
    car.transform().SetPosition(at);
    car.transform().SetEulerAngles({0, heading, 0});
    auto& guard = car.AddComponent<Guard>();
    guard.SetEnabled(false);
    guard.guardPosPoint = slot.GetComponent<GuardPos>();
    guard.isInGuardPos = true;
    hub.listGuards.emplace_back(&guard);
    return guard;
  }

  void ExpectOn(const Transform& car) {
    const Vec3 want = car.TransformPoint(kOffset);
    EXPECT_NEAR(Distance(mount->position(), want), 0, 1e-4f)
        << "not on " << car.gameObject().name();
    EXPECT_LT(Angle(mount->rotation(), car.rotation()), 0.01f);
  }

  GameManager hub;
  std::unique_ptr<TestWorld> world;
  President* president = nullptr;
  Guard* left = nullptr;
  Guard* lead = nullptr;
  Transform* mount = nullptr;
};

TEST_F(RoofMountTest, RidesTheLeadGuardThenTheFirstInFormationThenThePresident) {
  Build();
  world->Step();
  ExpectOn(lead->transform());

  // It follows the car as the car moves.
  lead->transform().SetPosition({1, 0, 30});
  world->Step();
  ExpectOn(lead->transform());

  // The lead guard leaves its slot: the first guard still in formation carries the lamps.
  lead->isInGuardPos = false;
  world->Step();
  ExpectOn(left->transform());

  // No guard left in formation: the president's car carries them.
  left->gameObject().SetActive(false);
  world->Step();
  ExpectOn(president->transform());
}

}  // namespace
}  // namespace motorcade
