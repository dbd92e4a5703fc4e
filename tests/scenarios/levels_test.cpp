// Whole levels of the real content, played in-process as the program plays them: the autopilot
// through a player's input, the store and the SDK files in a temporary data folder.

#include <gtest/gtest.h>

#include "engine/sdk/jsonl_analytics.h"
#include "engine/sdk/jsonl_reader.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/text.h"
#include "flow/input_manager.h"
#include "hud/ui_manager.h"
#include "scenario_support.h"
#include "session/run_observer.h"
#include "vehicles/car.h"
#include "vehicles/guard.h"
#include "vehicles/guard_pos.h"

namespace motorcade::scenario {
namespace {

SessionOptions Options(const std::filesystem::path& dataDir, uint32_t seed = 1) {
  SessionOptions so;
  so.contentDir = ContentDir();
  so.dataDir = dataDir;
  so.seed = seed;
  return so;
}

LevelSummary PlayLevel(int buildIndex, const std::filesystem::path& dataDir) {
  GameSession session(Options(dataDir));
  session.Start(buildIndex);
  Autopilot autopilot(Autopilot::Options{});
  const RunResult run = PlayHeadless(session, RunOptions{}, autopilot, {});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.levels.size(), 1u);
  return run.levels.empty() ? LevelSummary{} : run.levels[0];
}

int PresidentHits(const LevelSummary& level) {
  int hits = 0;  // under the name of whichever president model drove
  for (const auto& [car, n] : level.hits) hits += car.rfind("President", 0) == 0 ? n : 0;
  return hits;
}

class ScenarioAutopilot : public ::testing::TestWithParam<int> {};

// The first three levels need no upgrades.
TEST_P(ScenarioAutopilot, WinsFromAFreshStore) {
  TempDir data;
  const LevelSummary level = PlayLevel(GetParam(), data.path());
  EXPECT_EQ(level.buildIndex, GetParam());
  EXPECT_EQ(level.result, "win");
  // Every level is a drive of half a minute to a minute and a half at the authored speed.
  EXPECT_GE(level.seconds, 30.0);
  EXPECT_LE(level.seconds, 90.0);
  EXPECT_GT(level.moneyPicked, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FirstThree, ScenarioAutopilot, ::testing::Range(0, 3));

// The ramp: each level played from a fresh store without purchases, the president takes more
// hits level by level, and the last levels cannot all be won without upgrades.
TEST(ScenarioRamp, WithoutUpgradesThePresidentTakesMoreHitsEachLevelAndALateLevelIsLost) {
  std::vector<LevelSummary> levels;
  for (int i = 0; i < 6; ++i) {
    TempDir data;
    levels.push_back(PlayLevel(i, data.path()));
  }
  bool lateLoss = false;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    if (i < 3) {
      EXPECT_EQ(levels[i].result, "win");
    }
    if (i >= 3) lateLoss = lateLoss || levels[i].result == "lose";
    if (i > 0) {
      EXPECT_GE(PresidentHits(levels[i]), PresidentHits(levels[i - 1]));
    }
  }
  EXPECT_TRUE(lateLoss) << "levels 4 to 6 are all won without a single upgrade";
  EXPECT_GT(PresidentHits(levels[5]), PresidentHits(levels[0]));
}

// The same six levels in a row from a fresh store, spending the wallet before each start: the
// upgrades bought with the money of the early levels win the late ones.
TEST(ScenarioRamp, WithUpgradesBoughtOnTheWayEveryLevelIsWon) {
  TempDir data;
  GameSession session(Options(data.path()));
  session.Start(-1);
  Autopilot autopilot(Autopilot::Options{.buy = true});
  RunOptions ro;
  ro.levels = 6;
  const RunResult run = PlayHeadless(session, ro, autopilot, {});
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.levels.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(run.levels[i].buildIndex, i);
    EXPECT_EQ(run.levels[i].result, "win") << "level " << i + 1;
  }
  KeyValueStore& store = session.engine().store();
  EXPECT_GT(store.GetInt("Up_SpeedLevel") + store.GetInt("Up_GuardLevel") +
                store.GetInt("Up_PresidentLevel") + store.GetInt("Up_MoneyLevel"),
            2);
}

// Six wins play the ordered levels; the seventh is a random scene, after which the label counts
// on while the scenes repeat. The late levels need the upgrades the early ones pay for.
TEST(ScenarioProgression, SevenWinsInARowReachTheRandomPhase) {
  TempDir data;
  GameSession session(Options(data.path()));
  Engine& engine = session.engine();
  session.Start(-1);
  Autopilot autopilot(Autopilot::Options{.buy = true});
  RunObserver observer(engine, {});
  observer.AfterFrame();
  int loadsAfterSeventh = -1;
  for (uint64_t frame = 0; frame < 60ull * 60 * 12; ++frame) {
    engine.Step(1.0f / 60.0f, autopilot.Next(engine));
    observer.AfterFrame();
    if (observer.levelsEnded() == 7 && loadsAfterSeventh < 0)
      loadsAfterSeventh = engine.sceneLoadCount();
    if (loadsAfterSeventh >= 0 && engine.sceneLoadCount() != loadsAfterSeventh) break;
  }
  ASSERT_EQ(observer.levelsEnded(), 7);
  ASSERT_NE(engine.sceneLoadCount(), loadsAfterSeventh) << "no scene followed the seventh win";
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(observer.finished()[i].result, "win") << "level " << i + 1;
    if (i < 6) {
      EXPECT_EQ(observer.finished()[i].buildIndex, i);
    }
  }
  EXPECT_EQ(engine.store().GetInt("MaxLevelIndex"), 7);
  UIManager* hud = UIManager::instance.get();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->textLevel);
  EXPECT_EQ(hud->textLevel->text, "Level 8");
}

// A steer into a crash wall after some money was picked up: the level is lost, the analytics
// file tells how far the president got, and the money stays in the wallet of the next launch.
TEST(ScenarioCrashWall, SteeringIntoItLosesTheLevelAndKeepsTheMoney) {
  TempDir data;
  float wallet = 0;
  float expectedProgress = 0;
  {
    GameSession session(Options(data.path()));
    Engine& engine = session.engine();
    session.Start(0);
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    const Vec3 finish = gm->finishTrigger->transform().position();
    const float levelDistance = Distance(finish, gm->president->transform().position());
    WallSeeker seeker;
    RunOptions ro;
    ro.tailFrames = 0;  // stop at the loss, before the retry button is pressed
    const RunResult run = PlayHeadless(session, ro, seeker, {});
    ASSERT_EQ(run.levels.size(), 1u);
    EXPECT_EQ(run.levels[0].result, "lose");
    ASSERT_TRUE(GameManager::instance->levelFailed);
    const President& president = *GameManager::instance->president;
    EXPECT_TRUE(president.isCrashed);
    EXPECT_EQ(president.crashCount, president.maxCrash);
    const float left = Distance(finish, president.transform().position());
    expectedProgress = 100 - left * 100 / levelDistance;
    wallet = engine.store().GetFloat("Money");
    EXPECT_GT(wallet, 0.0f);
  }

  const auto lines = ReadJsonLines(data.path() / JsonlAnalytics::kFileName);
  const nlohmann::ordered_json* finish = nullptr;
  for (const auto& line : lines) {
    if (line.value("name", "") == "level_finish") finish = &line;
  }
  ASSERT_NE(finish, nullptr) << "no level_finish event in the analytics file";
  const auto& params = (*finish)["params"];
  EXPECT_EQ(params["Level"], 1);
  EXPECT_EQ(params["Finish_Type"], "lose");
  EXPECT_NEAR(params["Level_Progress"].get<double>(), expectedProgress, 0.01);
  EXPECT_GT(params["Level_Progress"].get<double>(), 5.0);
  EXPECT_LT(params["Level_Progress"].get<double>(), 95.0);

  // The next launch of the program opens the same store.
  GameSession relaunch(Options(data.path()));
  EXPECT_EQ(std::get<float>(relaunch.StoredValues().at("Money")), wallet);
  relaunch.Start(-1);
  relaunch.engine().Step(1.0f / 60.0f);
  ASSERT_NE(UIManager::instance.get(), nullptr);
  EXPECT_NE(UIManager::instance->moneyCount->text, "0");
  EXPECT_EQ(relaunch.engine().store().GetFloat("Money"), wallet);
}

// The summary counts the hits each car took, as the car counted them: a crash wall's wreck is
// every hit it dealt, and cars of one name (the parked guards) keep their own counts.
TEST(ScenarioSummary, HitsAreCountedPerCarAsTheCarsTookThem) {
  TempDir data;
  GameSession session(Options(data.path()));
  session.Start(5);
  Autopilot autopilot(Autopilot::Options{});
  RunOptions options;
  options.tapAfterLastWin = false;  // the cars are counted in the level played, not the next
  const RunResult run = PlayHeadless(session, options, autopilot, {});
  ASSERT_EQ(run.levels.size(), 1u);
  const LevelSummary& level = run.levels[0];
  int taken = 0;
  int hitCars = 0;
  int wrecked = 0;
  for (Car* car : session.engine().scene().FindObjectsOfType<Car>()) {
    taken += car->crashCount;
    hitCars += car->crashCount > 0 ? 1 : 0;
    wrecked += car->isCrashed && dynamic_cast<Guard*>(car) != nullptr ? 1 : 0;
  }
  int counted = 0;
  for (const auto& [car, hits] : level.hits) counted += hits;
  EXPECT_EQ(counted, taken);
  EXPECT_EQ(static_cast<int>(level.hits.size()), hitCars);
  EXPECT_GT(level.hits.count("ParkedGuard#2"), 0u) << "the parked guards were merged";
  EXPECT_EQ(level.guardsLost, wrecked);
  EXPECT_GT(level.guardsRecruited, 0);
}

TEST(ScenarioCrashWall, AWreckByTheWallCountsEveryHitItDealt) {
  TempDir data;
  GameSession session(Options(data.path()));
  session.Start(0);
  WallSeeker seeker;
  RunOptions ro;
  ro.tailFrames = 0;
  const RunResult run = PlayHeadless(session, ro, seeker, {});
  ASSERT_EQ(run.levels.size(), 1u);
  const President& president = *GameManager::instance->president;
  ASSERT_TRUE(president.isCrashed);
  EXPECT_EQ(run.levels[0].hits.at(president.gameObject().name()), president.crashCount);
}

// Every row bought before the first press is one purchase event with the upgrade, the new level,
// the row's price and the wallet after it; the level's summary adds them up.
TEST(ScenarioUpgrades, EveryPurchaseIsAnEventWithItsPriceAndTheWalletAfter) {
  TempDir data;
  {
    GameSession seed(Options(data.path()));
    seed.engine().store().SetFloat("Money", 400);
  }
  GameSession session(Options(data.path()));
  session.Start(0);
  Autopilot autopilot(Autopilot::Options{.buy = true});
  std::vector<RunEvent> purchases;
  float walletAtStart = -1;
  const RunResult run = PlayHeadless(session, RunOptions{}, autopilot, [&](const RunEvent& e) {
    if (e.type == "purchase") purchases.push_back(e);
    if (e.type == "level_start" && walletAtStart < 0) walletAtStart = e.data["wallet"];
  });
  ASSERT_EQ(walletAtStart, 400.0f);
  KeyValueStore& store = session.engine().store();
  int rows = 0;
  for (const char* key : {"Up_SpeedLevel", "Up_GuardLevel", "Up_PresidentLevel", "Up_MoneyLevel"})
    rows += store.GetInt(key);
  ASSERT_GT(rows, 1);
  ASSERT_EQ(static_cast<int>(purchases.size()), rows);
  float wallet = walletAtStart;
  int spent = 0;
  std::map<std::string, int> levels;
  for (const RunEvent& p : purchases) {
    const int price = p.data["price"];
    wallet -= static_cast<float>(price);
    spent += price;
    EXPECT_EQ(p.data["wallet"].get<float>(), wallet) << p.data.dump();
    EXPECT_EQ(p.data["level"].get<int>(), ++levels[p.data["upgrade"].get<std::string>()]);
  }
  ASSERT_EQ(run.levels.size(), 1u);
  EXPECT_EQ(run.levels[0].upgradesBought, rows);
  EXPECT_EQ(run.levels[0].moneySpent, spent);
}

// With money in the wallet the autopilot spends it through the panel before its first press,
// and the level starts with the bought cars and values.
TEST(ScenarioUpgrades, BuyingBeforeTheFirstPressChangesTheCars) {
  TempDir data;
  {
    GameSession seed(Options(data.path()));
    seed.engine().store().SetFloat("Money", 400);
  }
  GameSession session(Options(data.path()));
  Engine& engine = session.engine();
  session.Start(0);
  Autopilot autopilot(Autopilot::Options{.buy = true});
  bool started = false;
  for (int frame = 0; frame < 60 * 20 && !started; ++frame) {
    engine.Step(1.0f / 60.0f, autopilot.Next(engine));
    started = InputManager::IsMoving();
  }
  ASSERT_TRUE(started) << "the autopilot never made its first press";
  KeyValueStore& store = engine.store();
  EXPECT_GE(store.GetInt("Up_GuardLevel"), 1);
  EXPECT_GE(store.GetInt("Up_PresidentLevel"), 1);
  EXPECT_LT(store.GetFloat("Money"), 400.0f);

  // The cars in the level at the first press are clones of the bought rows' templates.
  GameManager& gm = *GameManager::instance;
  ASSERT_TRUE(gm.president);
  EXPECT_EQ(gm.president->gameObject().name(),
            "President" + std::to_string(store.GetInt("Up_PresidentLevel") + 1));
  EXPECT_GT(gm.president->maxCrash, 10);
  ASSERT_FALSE(gm.listGuards.empty());
  const std::string guardModel = "Guard" + std::to_string(store.GetInt("Up_GuardLevel") + 1);
  int following = 0;
  for (const Ref<Guard>& guard : gm.listGuards) {
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard->gameObject().name(), guardModel);
    following += guard->canFollow ? 1 : 0;
  }
  EXPECT_EQ(following, 3);
  EXPECT_GT(gm.guardMaxCrash, 5);

  // A guard bought on the panel drops in from above and lands on the road: two seconds into the
  // drive every following guard is down on the road beside its slot, where protestors and money
  // are (tipped nose down as it landed, it was once sent across the ground to its far edge).
  for (int frame = 0; frame < 120; ++frame) engine.Step(1.0f / 60.0f, autopilot.Next(engine));
  for (const Ref<Guard>& guard : GameManager::instance->listGuards) {
    ASSERT_TRUE(guard);
    if (!guard->canFollow) continue;
    const Vec3 at = guard->transform().position();
    EXPECT_NEAR(at.y, 0.0f, 1e-3f);
    ASSERT_TRUE(guard->guardPosPoint);
    EXPECT_LT(Distance(at, guard->guardPosPoint->transform().position()), 3.0f);
  }
}

}  // namespace
}  // namespace motorcade::scenario
