// Whole levels of the real content played by a returning player: a launch whose store holds the
// progress and the upgrades of earlier launches.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/sdk/jsonl_analytics.h"
#include "engine/sdk/jsonl_reader.h"
#include "engine/sdk/jsonl_social.h"
#include "scenario_support.h"
#include "vehicles/guard.h"
#include "vehicles/guard_area.h"
#include "vehicles/guard_pos.h"

namespace motorcade::scenario {
namespace {

constexpr float kDt = 1.0f / 60.0f;

SessionOptions Options(const std::filesystem::path& dataDir) {
  SessionOptions so;
  so.contentDir = ContentDir();
  so.dataDir = dataDir;
  return so;
}

// The first level of a launch whose store holds one row of the guard upgrade.
SessionOptions GuardUpgradeBought() {
  SessionOptions so;
  so.contentDir = ContentDir();
  so.memoryStore = std::map<std::string, StoredValue>{{"MaxLevelIndex", 0}, {"Up_GuardLevel", 1}};
  return so;
}

// What is wrong with the formation slots now: a slot marked full that no guard holds, one held
// by a guard but not marked, one held twice. Empty when every slot's holder is as it should be.
std::string SlotFaults(const Scene& scene) {
  std::map<const GuardPos*, std::string> holders;
  std::string faults;
  for (Guard* guard : scene.FindObjectsOfType<Guard>()) {
    const GuardPos* slot = guard->guardPosPoint.get();
    if (slot == nullptr || guard->gameObject().destroyPending()) continue;
    if (!holders[slot].empty()) faults += slot->gameObject().name() + " held twice; ";
    holders[slot] += guard->gameObject().name();
  }
  for (const GuardPos* slot : scene.FindObjectsOfType<GuardPos>()) {
    if (slot->gameObject().destroyPending()) continue;
    const bool held = holders.contains(slot);
    if (slot->isFull && !held) faults += slot->gameObject().name() + " full but held by none; ";
    if (!slot->isFull && held) faults += slot->gameObject().name() + " held but not full; ";
  }
  return faults;
}

// A stored guard upgrade replaces the guards when the level starts. The replaced guards take no
// slot on their way out, so every slot is free or held by a live guard from the first frame on,
// and the roadside guard, recruited later, finds a slot and follows it.
TEST(ScenarioStoredProgress, GuardUpgradeLeavesEverySlotToTheLiveGuards) {
  GameSession session(GuardUpgradeBought());
  Engine& engine = session.engine();
  session.Start(0);
  Autopilot autopilot(Autopilot::Options{});
  engine.Step(kDt, autopilot.Next(engine));
  EXPECT_EQ(SlotFaults(engine.scene()), "");
  const GameManager& gm = *GameManager::instance;
  ASSERT_FALSE(gm.listGuards.empty());
  for (const Ref<Guard>& guard : gm.listGuards) {
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard->gameObject().name(), "Guard2");  // the first row's model
    if (guard->canFollow) {
      EXPECT_TRUE(guard->guardPosPoint) << "a convoy guard without a slot";
    }
  }

  GuardArea* area = engine.scene().FindObjectOfType<GuardArea>();
  ASSERT_NE(area, nullptr);
  // The area looks its guard up again when the convoy arrives: the clone that took the place of
  // the one it found at its start.
  Ref<Guard> recruit = area->GetComponentInChildren<Guard>();
  ASSERT_TRUE(recruit);
  EXPECT_EQ(recruit->gameObject().name(), "Guard2");
  ASSERT_FALSE(recruit->canFollow);
  int frames = 0;
  for (; frames < 60 * 90 && !recruit->canFollow; ++frames) {
    engine.Step(kDt, autopilot.Next(engine));
  }
  ASSERT_TRUE(recruit->canFollow) << "the convoy never recruited the roadside guard";
  EXPECT_TRUE(recruit->guardPosPoint) << "the recruit joined without a slot";
  EXPECT_EQ(SlotFaults(engine.scene()), "");
  // Half a second on, it follows its slot.
  for (int i = 0; i < 30; ++i) engine.Step(kDt, autopilot.Next(engine));
  ASSERT_TRUE(recruit && recruit->guardPosPoint);
  EXPECT_LT(
      Distance(recruit->transform().position(), recruit->guardPosPoint->transform().position()),
      2.0f);
  EXPECT_EQ(SlotFaults(engine.scene()), "");
}

// A stored guard upgrade replaces each parked guard under its roadside area before the area's
// start step looks its guard up: every area holds the clone from then on, and recruiting
// without a contact (the recruit step as a bound action) brings that clone into the convoy.
TEST(ScenarioStoredProgress, RoadsideAreasHoldTheGuardThatReplacedTheirOwn) {
  GameSession session(GuardUpgradeBought());
  Engine& engine = session.engine();
  session.Start(0);
  for (int i = 0; i < 3; ++i) engine.Step(kDt);
  const std::vector<GuardArea*> areas = engine.scene().FindObjectsOfType<GuardArea>();
  ASSERT_FALSE(areas.empty());
  for (GuardArea* area : areas) {
    SCOPED_TRACE(area->gameObject().name());
    ASSERT_TRUE(area->guard) << "the area lost its guard with the replaced one";
    EXPECT_EQ(area->guard.get(), area->GetComponentInChildren<Guard>());
    EXPECT_EQ(area->guard->gameObject().name(), "Guard2");  // the first row's model
  }
  Guard& recruit = *areas.front()->guard;
  areas.front()->SetActiveGuard();
  EXPECT_TRUE(recruit.canFollow);
  EXPECT_EQ(recruit.transform().parent(), nullptr);
}

// A returning player's launch opens scene 0, which forwards at once to the stored level: the
// analytics file and the social-network file of that launch tell of one level, the one played.
TEST(ScenarioStoredProgress, ForwardedLaunchReportsOneLevelStart) {
  TempDir data;
  {
    GameSession earlier(Options(data.path()));
    earlier.engine().store().SetInt("MaxLevelIndex", 3);
  }
  {
    GameSession relaunch(Options(data.path()));
    relaunch.Start(-1);
    for (int i = 0; i < 10; ++i) relaunch.engine().Step(kDt);
    ASSERT_EQ(relaunch.engine().activeBuildIndex(), 3);
  }
  int starts = 0;
  for (const auto& line : ReadJsonLines(data.path() / JsonlAnalytics::kFileName)) {
    if (line.value("name", "") != "level_start") continue;
    ++starts;
    EXPECT_EQ(line["params"]["Level"], 4);
  }
  EXPECT_EQ(starts, 1);
  int inits = 0;
  for (const auto& line : ReadJsonLines(data.path() / JsonlSocial::kFileName)) {
    inits += line.value("op", "") == "init";
  }
  EXPECT_EQ(inits, 1);
}

}  // namespace
}  // namespace motorcade::scenario
