#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "flow/progression_world.h"

namespace motorcade {
namespace {

using testing::ProgressionWorld;

constexpr const char* kMax = "MaxLevelIndex";
constexpr const char* kNow = "LevelNowIndex";

enum class Step { SceneStart, Win, NextLevel };

struct Case {
  const char* what;
  int scenes;
  std::optional<int> storedMax;  // none: a fresh install
  bool useStoredProgress;
  int active;  // build index being played
  Step step;
  std::set<int> loads;  // the scenes the step may request; empty: none
  int maxAfter;
  std::optional<int> nowAfter;       // checked after a scene start
  std::optional<std::string> label;  // likewise
};

// Every turn of the level progression, from the scene being played and the stored count.
TEST(Progression, PicksTheSceneAndKeepsTheCounters) {
  const Case cases[] = {
      {"fresh install", 6, {}, true, 0, Step::SceneStart, {}, 0, 0, "Level 1"},
      {"launch forwards to the stored level",
       6,
       3,
       true,
       0,
       Step::SceneStart,
       {3},
       3,
       3,
       "Level 4"},
      {"the stored level itself loads nothing",
       6,
       3,
       true,
       3,
       Step::SceneStart,
       {},
       3,
       3,
       "Level 4"},
      {"stored progress off plays scene 0", 6, 3, false, 0, Step::SceneStart, {}, 3, 3, "Level 4"},
      {"a win there stores the active index + 1", 6, 3, false, 0, Step::Win, {1}, 1, {}, {}},
      {"every scene won: launch picks one of 1-5",
       6,
       8,
       true,
       0,
       Step::SceneStart,
       {1, 2, 3, 4, 5},
       8,
       8,
       "Level 9"},
      {"win in scene 2", 6, 2, true, 2, Step::Win, {3}, 3, {}, {}},
      {"win in the last scene turns random", 6, 5, true, 5, Step::Win, {0, 1, 2, 3, 4}, 6, {}, {}},
      {"the level after it counts on", 6, 6, true, 2, Step::SceneStart, {}, 6, 6, "Level 7"},
      {"random phase: the larger index is reported",
       6,
       9,
       true,
       3,
       Step::SceneStart,
       {},
       9,
       9,
       "Level 10"},
      {"random phase win", 6, 9, true, 3, Step::Win, {0, 1, 2, 4, 5}, 10, {}, {}},
      {"NextLevel after the last scene", 6, 0, true, 5, Step::NextLevel, {0}, 0, {}, {}},
      {"NextLevel in scene 2", 6, 0, true, 2, Step::NextLevel, {3}, 0, {}, {}},
      {"a scene opened ahead of the count reports its own index",
       6,
       2,
       true,
       4,
       Step::SceneStart,
       {},
       2,
       4,
       "Level 3"},
      // A scene opened out of order beyond the count: the next index does not exist.
      {"win in the last scene ahead of the count",
       6,
       2,
       true,
       5,
       Step::Win,
       {0, 1, 2, 3, 4},
       3,
       {},
       {}},
      {"NextLevel wraps at the build's scene count",
       3,
       0,
       true,
       2,
       Step::NextLevel,
       {0},
       0,
       {},
       {}},
      // Read as no level won; the stored value itself is left as it is.
      {"a negative count means no level won",
       6,
       -4,
       true,
       0,
       Step::SceneStart,
       {},
       -4,
       0,
       "Level 1"},
      {"a single scene never loops", 1, 1, true, 0, Step::Win, {0}, 2, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressionWorld w(c.scenes);
    w.Load(c.active);
    if (c.storedMax) w.store().SetInt(kMax, *c.storedMax);
    w.hud().useStoredProgress = c.useStoredProgress;
    switch (c.step) {
      case Step::SceneStart:
        w.hud().StoredProgressControl();
        break;
      case Step::Win:
        w.hud().NextLevelControl();
        break;
      case Step::NextLevel:
        w.menu().NextLevel();
        break;
    }
    if (c.loads.empty()) {
      EXPECT_EQ(w.pendingLoad(), std::nullopt);
    } else {
      ASSERT_TRUE(w.pendingLoad().has_value());
      EXPECT_TRUE(c.loads.contains(*w.pendingLoad())) << "loads " << *w.pendingLoad();
    }
    EXPECT_EQ(w.engine().log().Lines(), std::vector<std::string>{}) << "no refused load";
    EXPECT_EQ(w.store().GetInt(kMax), c.maxAfter);
    if (c.nowAfter) {
      EXPECT_EQ(w.store().GetInt(kNow), *c.nowAfter);
    }
    if (c.label) {
      EXPECT_EQ(w.label(), *c.label);
    }
  }
}

// The launch forwarded to scene 3 reaches it after the frame, and scene 3 stays.
TEST(Progression, ForwardedLaunchSettlesInTheStoredLevel) {
  ProgressionWorld w(6);
  w.Load(0);
  w.store().SetInt(kMax, 3);
  w.hud().useStoredProgress = true;
  w.hud().StoredProgressControl();
  w.Step();
  ASSERT_EQ(w.engine().activeBuildIndex(), 3);
  w.hud().useStoredProgress = true;
  w.hud().StoredProgressControl();
  EXPECT_EQ(w.pendingLoad(), std::nullopt);
  EXPECT_EQ(w.store().GetInt(kNow), 3);
  EXPECT_EQ(w.label(), "Level 4");
}

// The first draw skips scene 0, every redraw may give it, and the scene being left never comes
// back; over many seeds every other scene turns up.
TEST(Progression, RandomLevelDrawsExcludeTheActiveScene) {
  struct Case {
    int active;
    std::set<int> expected;
  } cases[] = {{0, {1, 2, 3, 4, 5}}, {5, {0, 1, 2, 3, 4}}, {3, {0, 1, 2, 4, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      ProgressionWorld w(6, seed);
      w.Load(c.active);
      UIManager::RandomLevel();
      ASSERT_TRUE(w.pendingLoad().has_value());
      seen.insert(*w.pendingLoad());
    }
    EXPECT_EQ(seen, c.expected);
  }
}

// Every scene won, then forty more wins: each scene start either plays its scene or forwards
// once, never twice in a row (one scene used to forward to itself forever), no scene follows
// itself while another exists, and every scene is played (with two, scene 0 used to be skipped
// for good because it forwarded again).
TEST(Progression, RandomPhasePlaysEverySceneButTheOneJustPlayed) {
  for (const int scenes : {1, 2, 3, 6}) {
    SCOPED_TRACE(std::to_string(scenes) + " scenes");
    ProgressionWorld w(scenes, 7);
    w.Load(0);
    w.store().SetInt(kMax, scenes);
    std::vector<int> played;
    int forwardsInARow = 0;
    while (played.size() < 40) {
      w.hud().useStoredProgress = true;
      w.hud().StoredProgressControl();
      if (w.pendingLoad()) {
        ASSERT_LT(++forwardsInARow, 2) << "scene " << w.engine().activeBuildIndex();
      } else {
        forwardsInARow = 0;
        played.push_back(w.engine().activeBuildIndex());
        w.hud().NextLevelControl();
        ASSERT_TRUE(w.pendingLoad().has_value());
      }
      w.Step();
    }
    std::set<int> all;
    for (int i = 0; i < scenes; ++i) all.insert(i);
    EXPECT_EQ(std::set<int>(played.begin(), played.end()), all);
    for (std::size_t i = 1; scenes > 1 && i < played.size(); ++i) {
      EXPECT_NE(played[i], played[i - 1]) << "win " << i;
    }
    EXPECT_EQ(w.store().GetInt(kMax), scenes + 40);
  }
}

// The pick follows the draws one by one: a first draw from 1 to 5, then redraws from 0 to 5
// while the pick is the active scene. Among the seeds are some whose first draw from 0 to 5
// would have given another pick, so a first draw that included scene 0 shows here.
TEST(Progression, RandomLevelFirstDrawNeverYieldsSceneZero) {
  constexpr int kScenes = 6;
  constexpr int kActive = 3;
  int told = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    ProgressionWorld w(kScenes, seed);
    w.Load(kActive);
    const auto pick = [](Random draws, int firstLow) {
      int k = draws.Range(firstLow, kScenes);
      while (k == kActive) k = draws.Range(0, kScenes);
      return k;
    };
    const int expected = pick(w.engine().random(), 1);
    told += expected != pick(w.engine().random(), 0);
    UIManager::RandomLevel();
    ASSERT_TRUE(w.pendingLoad().has_value());
    EXPECT_EQ(*w.pendingLoad(), expected);
  }
  EXPECT_GT(told, 20);
}

}  // namespace
}  // namespace motorcade
