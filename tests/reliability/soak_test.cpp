// The soak checks of `motorcade run`: a short soak of the built program, and each check's
// violation provoked on a live session.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "economy/upgrade_manager.h"
#include "engine/store/sqlite_store.h"
#include "flow/game_manager.h"
#include "reliability/program.h"
#include "session/game_session.h"
#include "session/soak_check.h"

namespace motorcade {
namespace {

using reliability::PlayableContent;

// Judges one child process run from three sides: how the process ended, the JSON events it printed
// and the store it left in its data folder.
TEST(Soak, TwentyLevelsWithPurchasesKeepEveryCheck) {
  const auto content = PlayableContent();
  if (!content) GTEST_SKIP() << reliability::kNoLevels;
  const TempFolder data;
  std::string out;
  const reliability::Exit e =
      reliability::Run({"run", "--levels", "20", "--buy", "--seed", "11", "--events", "json",
                        "--content", content->string(), "--data-dir", data.path().string()},
                       &out);
  // The signal is tested first because a killed child has no exit code: `code` would still be -1
  // and say nothing of the cause.
  ASSERT_FALSE(e.signaled) << out;
  ASSERT_EQ(e.code, 0) << out;
  // The checks had something to check: pickups paid, rows bought, levels won.
  EXPECT_NE(out.find("\"event\":\"pickup\""), std::string::npos);
  // The last summary event is cut from its opening brace to the end of the output, so the parse
  // succeeds only when nothing but whitespace follows it.
  const std::string summary = out.substr(out.rfind("{\"event\":\"summary\""));
  EXPECT_EQ(nlohmann::json::parse(summary)["levels"].size(), 20u);
  // The child has exited by now, so these values are what the run saved in its data folder.
  SqliteStore store(data.path() / "motorcade.db");
  // One bought row in any of the four tables is enough to make the sum positive.
  EXPECT_GT(store.GetInt("Up_SpeedLevel") + store.GetInt("Up_GuardLevel") +
                store.GetInt("Up_PresidentLevel") + store.GetInt("Up_MoneyLevel"),
            0);
  EXPECT_GT(store.GetInt("MaxLevelIndex"), 5);
}

// A session on the first level, its hub started, over a store in memory.
class SoakCheckTest : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT in here keeps the test body from running, so the tests can
  // dereference the hub instance and its upgrade tables without checking them again.
  void SetUp() override {
    const auto content = PlayableContent();
    if (!content) GTEST_SKIP() << reliability::kNoLevels;
    SessionOptions options;
    options.contentDir = *content;
    options.memoryStore = std::map<std::string, StoredValue>{
        {"MaxLevelIndex", 0}, {"Money", 100.0f},        {"Up_SpeedLevel", 0},
        {"Up_GuardLevel", 0}, {"Up_PresidentLevel", 0}, {"Up_MoneyLevel", 0}};
    session_ = std::make_unique<GameSession>(std::move(options));
    session_->Start(0);
    session_->engine().Step(1.0f / 60, {});
    ASSERT_NE(GameManager::instance.get(), nullptr);
    ASSERT_TRUE(GameManager::instance->upgradeManager);
  }
  WatchedStore& store() { return session_->store(); }
  std::unique_ptr<GameSession> session_;
};

// One row of the table below: `act` changes the store, reports events to the check, or both, and
// `message` says how the check must answer.
struct Violation {
  const char* name;
  std::function<void(WatchedStore&, SoakCheck&)> act;
  const char* message;  // a part of the message; empty: no violation
  int guardLevel = 0;   // Up_GuardLevel as the run begins
};

// Each case resets the store, builds a new SoakCheck, lets `act` play the part of level 1, then
// ends the level and reads the verdict.
TEST_F(SoakCheckTest, EachCheckNamesWhatBrokeAndAcceptsWhatTheGameDoes) {
  const UpgradeManager& tables = *GameManager::instance->upgradeManager;
  // Going from level 0 to 1 buys row 0 of a table, so this is the price of the first speed
  // upgrade. At a price of 70 the wallet must go from 100 to 30.
  const auto speedPrice = static_cast<float>(tables.speedLevels.at(0).money);
  const int guardRows = static_cast<int>(tables.guardLevels.size());
  const std::vector<Violation> cases = {
      {"a purchase debited at its price",
       [&](WatchedStore& s, SoakCheck&) {
         s.SetInt("Up_SpeedLevel", 1);
         s.SetFloat("Money", 100.0f - speedPrice);
       },
       ""},
      {"a pickup paid at the hub's rate",
       [](WatchedStore& s, SoakCheck& c) {
         // BeforeFrame comes before the wallet changes and Pickup after it, so the payment falls
         // inside the frame that reports the pickup.
         c.BeforeFrame();
         s.SetFloat("Money", 100.0f + GameManager::instance->increaseMoney);
         c.Pickup();
       },
       ""},
      {"a pickup never paid",
       [](WatchedStore&, SoakCheck& c) {
         // The pickup is reported but nothing is written, so the wallet stays at 100 while the
         // expected sum moves on.
         c.BeforeFrame();
         c.Pickup();
       },
       "the wallet is 100 after level 1, but the money picked up minus the prices paid comes "
       "to"},
      {"money from nowhere", [](WatchedStore& s, SoakCheck&) { s.SetFloat("Money", 101.0f); },
       "the wallet is 101 after level 1"},
      {"a purchase not charged", [](WatchedStore& s, SoakCheck&) { s.SetInt("Up_SpeedLevel", 1); },
       "for 1 upgrade rows"},
      {"a wallet driven below zero",
       [&](WatchedStore& s, SoakCheck&) {
         s.SetInt("Up_SpeedLevel", 1);
         s.SetInt("Up_GuardLevel", 1);
         s.SetInt("Up_PresidentLevel", 1);
         s.SetInt("Up_MoneyLevel", 1);
         // All four purchases are charged in full, so the wallet agrees with the prices paid and
         // being below zero is the only thing left to report.
         const float ledger = 100.0f - speedPrice -
                              static_cast<float>(tables.guardLevels.at(0).money) -
                              static_cast<float>(tables.presidentLevels.at(0).money) -
                              static_cast<float>(tables.moneyLevels.at(0).money);
         // The case needs the four first rows to cost more than 100 together; with cheaper tables
         // it would provoke nothing.
         ASSERT_LT(ledger, 0);
         s.SetFloat("Money", ledger);
       },
       "the wallet is negative"},
      {"progress taken back", [](WatchedStore& s, SoakCheck&) { s.SetInt("MaxLevelIndex", -1); },
       "MaxLevelIndex decreased from 0 to -1 after level 1"},
      {"an upgrade taken back", [](WatchedStore& s, SoakCheck&) { s.SetInt("Up_MoneyLevel", -2); },
       "Up_MoneyLevel decreased from 0 to -2 after level 1"},
      {"an upgrade beyond its table",
       [&](WatchedStore& s, SoakCheck&) { s.SetInt("Up_GuardLevel", guardRows + 1); },
       "beyond its table of", guardRows},
      {"a hand-edited level beyond its table that stays",
       [](WatchedStore& s, SoakCheck&) { s.SetFloat("Money", 100.0f); }, "", guardRows + 7},
  };
  for (const Violation& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same store.
    store().SetFloat("Money", 100.0f);
    for (const char* key :
         {"MaxLevelIndex", "Up_SpeedLevel", "Up_GuardLevel", "Up_PresidentLevel", "Up_MoneyLevel"})
      store().SetInt(key, 0);
    // Must follow the loop, which would set it back to 0. Starting at guardRows and moving to
    // guardRows + 1 is a violation, while starting at guardRows + 7 and staying there is accepted.
    store().SetInt("Up_GuardLevel", c.guardLevel);
    // Built after the reset and before `act`, so the case's starting values are in place and its
    // changes happen under the check.
    SoakCheck check(*session_);
    c.act(store(), check);
    check.LevelEnded(1, false);
    if (*c.message == '\0') {
      EXPECT_FALSE(check.violation()) << *check.violation();
    } else {
      // ASSERT, because the next line dereferences the violation.
      ASSERT_TRUE(check.violation());
      EXPECT_NE(check.violation()->find(c.message), std::string::npos) << *check.violation();
    }
  }
}

// Takes one memory reading at level 10 and one at the end of a long run, with a deliberate
// allocation between them.
TEST_F(SoakCheckTest, ALongRunWhoseMemoryGrowsFails) {
  SoakCheck check(*session_);
  check.LevelEnded(10, false);
  const uint64_t before = check.residentAfterLevel10();
  // A reading of 0 would shrink the allocation below to its fixed 1 MiB. With 100 MiB resident it
  // is 20 + 1 = 21 MiB.
  ASSERT_GT(before, 0u);
  // Grown by a fifth, touched so that it is resident.
  std::vector<char> grown(before / 5 + (1u << 20));
  std::memset(grown.data(), 1, grown.size());
  // `grown` is still in scope here, so its pages count in the second reading.
  check.LevelEnded(SoakCheck::kLongRun, true);
  ASSERT_TRUE(check.violation());
  EXPECT_NE(check.violation()->find("resident memory grew"), std::string::npos);
  EXPECT_GT(check.residentAfterLastLevel(), before);
}

}  // namespace
}  // namespace motorcade
