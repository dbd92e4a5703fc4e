// Upgrades bought on level 1's panel by taps on their tiles, as a phone player buys them: the
// convoy waits in formation while the panel shows and drives off in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "scenario_support.h"
#include "vehicles/guard.h"
#include "vehicles/guard_pos.h"

namespace motorcade::scenario {
namespace {

constexpr Vec2 kPhoneScreen{1170, 2532};  // 390 x 844 at three pixels a point
constexpr float kLevelTilt = 1;           // degrees off upright that still count as level
constexpr float kOnTheRoad = 0.01f;       // units off the road's height

FrameInput Tap(Vec2 at) {
  FrameInput f;
  f.pointerPressed = f.pointerReleased = true;
  f.pointerPosition = at;
  return f;
}

float DegreesBetween(Vec3 a, Vec3 b) {
  return std::acos(std::clamp(Dot(a.Normalized(), b.Normalized()), -1.0f, 1.0f)) * kRadToDeg;
}

// What is out of place: a car tipped or turned away from +z or off the road's height, a convoy
// guard farther than `slotReach` from its slot, or without one when `claimed` (on the panel a
// guard may be between claims, after a new president car came with slots of its own: it must
// then stand on one of them). Empty when all is in formation.
std::string FormationFaults(Engine& engine, float slotReach, bool claimed) {
  std::ostringstream faults;
  const GameManager& gm = *GameManager::instance;
  const President* president = gm.president.get();
  if (president == nullptr) return "no president";
  const float road = president->transform().position().y;
  const auto pose = [&](const Transform& car, const std::string& name) {
    const float tilt = DegreesBetween(car.up(), Vec3::Up());
    const float turn = DegreesBetween(car.forward(), Vec3::Forward());
    if (tilt > kLevelTilt) faults << name << " tipped " << tilt << " deg; ";
    if (turn > kLevelTilt) faults << name << " turned " << turn << " deg from +z; ";
    if (std::abs(car.position().y - road) > kOnTheRoad)
      faults << name << " at height " << car.position().y << "; ";
  };
  pose(president->transform(), "president");
  if (std::abs(road) > kOnTheRoad) faults << "president off the road at " << road << "; ";
  for (Guard* guard : engine.scene().FindObjectsOfType<Guard>()) {
    if (guard->gameObject().destroyPending()) continue;
    const std::string name = guard->gameObject().name() + (guard->canFollow ? "" : " (parked)");
    pose(guard->transform(), name);
    if (!guard->canFollow) continue;
    const auto away = [&](const GuardPos& slot) {
      Vec3 off = slot.transform().position() - guard->transform().position();
      off.y = 0;
      return off.Magnitude();
    };
    if (const GuardPos* slot = guard->guardPosPoint.get()) {
      if (away(*slot) > slotReach) faults << name << " " << away(*slot) << " from its slot; ";
    } else if (claimed) {
      faults << name << " without a slot; ";
    } else {
      float nearest = 1e9f;
      for (const GuardPos* free : engine.scene().FindObjectsOfType<GuardPos>()) {
        if (!free->gameObject().destroyPending()) nearest = std::min(nearest, away(*free));
      }
      if (nearest > slotReach) faults << name << " " << nearest << " from every slot; ";
    }
  }
  return faults.str();
}

struct PurchaseCase {
  const char* name;
  std::vector<const char*> tiles;  // bought in this order, one tap each
  float frameSeconds;              // every frame of the run, the purchase's included
  float panelSeconds;              // looking at the panel after the purchase, before the start
};

void PrintTo(const PurchaseCase& c, std::ostream* out) {
  *out << c.name;
}

class PurchaseFormation : public ::testing::TestWithParam<PurchaseCase> {};

TEST_P(PurchaseFormation, EveryCarStaysInItsPlaceOnThePanelAndOneSecondIntoTheDrive) {
  const PurchaseCase& c = GetParam();
  SessionOptions so;
  so.contentDir = ContentDir();
  so.memoryStore = std::map<std::string, StoredValue>{{"MaxLevelIndex", 0}, {"Money", 5000.0f}};
  GameSession session(so);
  Engine& engine = session.engine();
  engine.SetScreenSize(kPhoneScreen);
  session.Start(0);
  const auto play = [&](double seconds, FrameInput first = {}) {
    const double end = engine.time().time() + seconds;
    engine.Step(c.frameSeconds, first);
    while (engine.time().time() + 1e-6 < end) engine.Step(c.frameSeconds, {});
  };
  play(0.5);

  const GameManager& gm = *GameManager::instance;
  std::map<std::string, int32_t> levels;
  for (const char* tile : c.tiles) {
    const GameObject* object = engine.scene().Find(tile);
    ASSERT_NE(object, nullptr) << tile;
    play(c.frameSeconds, Tap(object->GetComponent<RectTransform>()->screenRect().center()));
  }
  for (const char* key : {"Up_SpeedLevel", "Up_GuardLevel", "Up_PresidentLevel", "Up_MoneyLevel"})
    levels[key] = engine.store().GetInt(key);
  EXPECT_EQ(levels["Up_SpeedLevel"] + levels["Up_GuardLevel"] + levels["Up_PresidentLevel"] +
                levels["Up_MoneyLevel"],
            static_cast<int32_t>(c.tiles.size()))
      << "a tap did not buy its upgrade";

  play(c.panelSeconds);
  EXPECT_FALSE(gm.president->isMoving);
  EXPECT_EQ(FormationFaults(engine, 0.25f, false), "") << "on the panel";

  // The start: a tap on the street, clear of the HUD.
  play(1.0, Tap(kPhoneScreen * 0.5f));
  ASSERT_TRUE(gm.president->isMoving) << "the tap on the street did not start the convoy";
  EXPECT_GT(gm.president->transform().position().z, 5.0f);
  EXPECT_EQ(FormationFaults(engine, 1.25f, true), "") << "one second into the drive";
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, PurchaseFormation,
    ::testing::Values(
        PurchaseCase{"Speed", {"UpgradeSpeed"}, 1.0f / 60, 3},
        PurchaseCase{"Guards", {"UpgradeGuards"}, 1.0f / 60, 3},
        PurchaseCase{"President", {"UpgradePresident"}, 1.0f / 60, 3},
        PurchaseCase{"Income", {"UpgradeMoney"}, 1.0f / 60, 3},
        PurchaseCase{"GuardsStartedAtOnce", {"UpgradeGuards"}, 1.0f / 60, 0},
        PurchaseCase{"GuardsOnSlowFrames", {"UpgradeGuards"}, 0.1f, 3},
        PurchaseCase{"GuardsThenPresident", {"UpgradeGuards", "UpgradePresident"}, 1.0f / 60, 3},
        PurchaseCase{"AllFour",
                     {"UpgradeSpeed", "UpgradeGuards", "UpgradePresident", "UpgradeMoney"},
                     1.0f / 30,
                     2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace motorcade::scenario
