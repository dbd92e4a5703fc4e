// The store across kills: `motorcade run` killed with SIGKILL at random moments while it picks
// up money and buys upgrades, then the store opened as the next launch opens it. Every key must
// hold the last value the killed run committed (or the one it was committing at the kill), as
// the run's own journal of writes tells. scripts/crash_test.sh runs the long version.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/store/sqlite_store.h"
#include "reliability/program.h"
#include "session/state_hash.h"
#include "session/store_journal.h"

namespace motorcade {
namespace {

namespace fs = std::filesystem;

int KillsAsked() {
  const char* n = std::getenv("MOTORCADE_CRASH_KILLS");
  return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : 20;
}

std::string Describe(const std::optional<StoredValue>& v) {
  if (!v) return "missing";
  if (const auto* i = std::get_if<int32_t>(&*v)) return std::to_string(*i);
  return std::to_string(std::get<float>(*v)) + "f";
}

// The game's keys as `store` holds them, typed as they are stored.
std::map<std::string, std::optional<StoredValue>> Read(const SqliteStore& store) {
  std::map<std::string, std::optional<StoredValue>> values;
  for (const std::string& key : GameStoreKeys()) {
    std::optional<StoredValue>& v = values[key];
    if (!store.HasKey(key)) continue;
    // A key holds exactly one type; the other reads 0. Float keys are the wallet only.
    if (key == "Money") {
      v = store.GetFloat(key);
    } else {
      v = store.GetInt(key);
    }
  }
  return values;
}

using Values = std::map<std::string, std::optional<StoredValue>>;

// What a killed run's journal says the store may hold: the values of every write and every
// transaction that committed, or, when the kill came while a write or a commit was under way,
// those values with that whole write or transaction on top.
struct JournalState {
  Values committed;
  std::optional<Values> inFlight;
  bool walletWritten = false;
  // The journal ends inside a transaction: a purchase, or a fresh store's first upgrade levels.
  bool inTransaction = false;
  std::size_t writes = 0;
};

JournalState Replay(const std::vector<JournalEntry>& journal, Values start) {
  using Kind = JournalEntry::Kind;
  JournalState state;
  state.committed = std::move(start);
  std::optional<Values> transaction;  // the open transaction's writes so far
  bool committing = false;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const JournalEntry& e = journal[i];
    const bool last = i + 1 == journal.size();
    switch (e.kind) {
      case Kind::Write:
        ++state.writes;
        if (e.committed) {
          (transaction ? *transaction : state.committed)[e.key] = e.value;
          state.walletWritten |= e.key == "Money";
        } else if (last && !transaction) {
          state.inFlight = state.committed;  // begun, and the kill came before its end was noted
          (*state.inFlight)[e.key] = e.value;
        }
        break;
      case Kind::Open:
        transaction.emplace();
        committing = false;
        break;
      case Kind::Committing:
        committing = true;
        break;
      case Kind::Committed:
        for (const auto& [key, value] : *transaction) state.committed[key] = value;
        transaction.reset();
        break;
      case Kind::RolledBack:
        transaction.reset();
        break;
    }
  }
  if (transaction) {
    state.inTransaction = true;
    if (committing) {
      state.inFlight = state.committed;
      for (const auto& [key, value] : *transaction) (*state.inFlight)[key] = value;
    }
  }
  return state;
}

// Why the store at `db` holds neither state the journal allows, or nothing when it holds one.
std::optional<std::string> Mismatch(const fs::path& db, const JournalState& state) {
  try {
    const Values found = Read(SqliteStore(db));
    const auto differences = [&](const Values& allowed) {
      std::string why;
      for (const auto& [key, value] : found) {
        const auto it = allowed.find(key);
        const std::optional<StoredValue> want = it == allowed.end() ? std::nullopt : it->second;
        if (value != want) {
          why += key + " is " + Describe(value) + ", the journal left " + Describe(want) + "; ";
        }
      }
      return why;
    };
    const std::string committed = differences(state.committed);
    if (committed.empty() || (state.inFlight && differences(*state.inFlight).empty())) {
      return std::nullopt;
    }
    return committed;
  } catch (const StoreError& e) {
    return std::string("the store does not open: ") + e.what();
  }
}

TEST(CrashSafety, KilledRunsLeaveTheirLastCommittedWrites) {
  const auto content = reliability::PlayableContent();
  if (!content) GTEST_SKIP() << reliability::kNoLevels;
  const int asked = KillsAsked();
  const TempFolder root;
  const fs::path data = root.path() / "data";
  const fs::path db = data / "motorcade.db";
  std::mt19937 random(20240601u + static_cast<unsigned>(asked));
  // Kills fall anywhere from the first store write to the third level of a long run: the time
  // of one level, measured on this build (sanitizers make it several times slower), sets the
  // window.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(reliability::Run({"run", "--levels", "1", "--buy", "--events", "none", "--content",
                              content->string(), "--data-dir", (root.path() / "timing").string()})
                .code,
            0);
  const auto oneLevel = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
  std::uniform_int_distribution<long> killAfterMs(0, 3 * oneLevel);

  int kills = 0;
  int finished = 0;
  int killsAfterWalletWrites = 0;
  int killsInTransactions = 0;
  std::vector<std::string> failures;
  for (int run = 0; run < asked; ++run) {
    // A fresh data folder every fifth run, otherwise the folder the last kill left.
    if (run % 5 == 0) fs::remove_all(data);
    std::map<std::string, std::optional<StoredValue>> expected;
    if (fs::exists(db)) expected = Read(SqliteStore(db));
    for (const std::string& key : GameStoreKeys()) expected.try_emplace(key);

    const fs::path journal = root.path() / ("journal-" + std::to_string(run) + ".log");
    const pid_t child =
        reliability::Spawn({"run", "--levels", "50", "--buy", "--seed", std::to_string(run + 1),
                            "--events", "none", "--content", content->string(), "--data-dir",
                            data.string(), "--store-journal", journal.string()});
    // The window opens at the run's first store write, so a slow start on a busy machine (the
    // launch and the content checks before the first frame) does not eat it: the wait for that
    // write is bounded by a generous time of its own, not by the measured level, since a loaded
    // machine can start a program slower than it plays a level. The run is far longer than the
    // window: every run is killed.
    const auto firstWriteCeiling = std::max(std::chrono::milliseconds(5 * oneLevel),
                                            std::chrono::milliseconds(std::chrono::seconds(30)));
    // The program probes the journal's folder by creating the file and removing it again
    // before it opens it for good, so the file may come and go: asked without throwing.
    const auto written = [&journal] {
      std::error_code error;
      const auto size = fs::file_size(journal, error);
      return !error && size > 0;
    };
    const auto launched = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - launched < firstWriteCeiling && !written()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
    kill(child, SIGKILL);
    const reliability::Exit exit = reliability::Wait(child);
    const std::string label = "run " + std::to_string(run) + ": ";
    if (exit.signaled) {
      ++kills;
    } else {
      ++finished;
      if (exit.code != 0) failures.push_back(label + "exited " + std::to_string(exit.code));
    }

    const JournalState state = Replay(ReadStoreJournal(journal), expected);
    if (exit.signaled && state.walletWritten) ++killsAfterWalletWrites;
    if (exit.signaled && state.inTransaction) ++killsInTransactions;

    if (!fs::exists(db)) {
      if (state.writes > 0) failures.push_back(label + "the store is gone after writes");
      continue;
    }
    if (auto wrong = Mismatch(db, state)) failures.push_back(label + *wrong);
  }
  std::cout << "crash test: " << asked << " runs, " << kills << " killed, " << finished
            << " finished first, " << killsAfterWalletWrites << " killed after wallet writes, "
            << killsInTransactions << " inside a transaction, failures: " << failures.size()
            << "\n";
  RecordProperty("kills", kills);
  RecordProperty("failures", static_cast<int>(failures.size()));
  for (const std::string& f : failures) ADD_FAILURE() << f;
  // The kills must land while the store is being written, or the test shows nothing.
  EXPECT_GE(killsAfterWalletWrites, asked / 2);
}

}  // namespace
}  // namespace motorcade

namespace motorcade {
namespace {

// A run that buys upgrades, killed by its own journal hook right after each line its purchases
// write (the transaction opened, each write begun and made, the commit begun and done): the
// store afterwards holds the whole purchase or none of it, never the level without the price.
TEST(CrashSafety, KillsInsideAPurchaseKeepAllOrNothing) {
  const auto content = reliability::PlayableContent();
  if (!content) GTEST_SKIP() << reliability::kNoLevels;
  const TempFolder root;
  const auto runArgs = [&](const fs::path& data, const fs::path& journal) {
    return std::vector<std::string>{"run",         "--levels",        "1",
                                    "--buy",       "--events",        "none",
                                    "--content",   content->string(), "--data-dir",
                                    data.string(), "--store-journal", journal.string()};
  };
  // Every run starts from a wallet that buys several upgrades before the first press.
  constexpr float kWallet = 5000;
  const auto walletOnly = [&](const fs::path& data) {
    SqliteStore(data / "motorcade.db").SetFloat("Money", kWallet);
    Values values;
    for (const std::string& key : GameStoreKeys()) values.try_emplace(key);
    values["Money"] = kWallet;
    return values;
  };
  // The whole run once, to learn at which lines of its journal the purchases lie.
  const fs::path whole = root.path() / "whole.log";
  (void)walletOnly(root.path() / "whole");
  ASSERT_EQ(reliability::Run(runArgs(root.path() / "whole", whole)).code, 0);
  const std::vector<JournalEntry> journal = ReadStoreJournal(whole);
  // A purchase: an upgrade level of 1 or more written, then the wallet, with the transaction
  // lines around them.
  struct Kill {
    std::size_t line;  // 1-based journal line after which the run dies
    std::string key;   // the upgrade bought
    int32_t level;     // its level once bought
    float moneyBefore;
    float moneyAfter;
  };
  std::vector<Kill> kills;
  int purchases = 0;
  using Kind = JournalEntry::Kind;
  float money = kWallet;
  for (std::size_t i = 0; i + 3 < journal.size(); ++i) {
    const JournalEntry& level = journal[i];
    if (level.kind == Kind::Write && level.committed && level.key == "Money") {
      money = std::get<float>(level.value);
    }
    const bool isPurchase = level.kind == Kind::Write && !level.committed &&
                            level.key.starts_with("Up_") && std::get<int32_t>(level.value) >= 1;
    if (!isPurchase || journal[i + 2].key != "Money") continue;
    // The default suite kills inside the first purchases; scripts/crash_test.sh inside all.
    if (std::getenv("MOTORCADE_CRASH_KILLS") == nullptr && purchases == 4) break;
    ++purchases;
    const std::size_t first = i > 0 && journal[i - 1].kind == Kind::Open ? i - 1 : i;
    std::size_t last = i + 3;
    while (last + 1 < journal.size() && (journal[last + 1].kind == Kind::Committing ||
                                         journal[last + 1].kind == Kind::Committed))
      ++last;
    const int32_t bought = std::get<int32_t>(level.value);
    const float paid = std::get<float>(journal[i + 2].value);
    for (std::size_t line = first; line <= last; ++line) {
      kills.push_back({line + 1, level.key, bought, money, paid});
    }
  }
  ASSERT_GE(kills.size(), 4u) << "the run made no purchase";

  int killed = 0;
  int inPurchase = 0;
  std::vector<std::string> failures;
  for (const auto& [line, key, bought, moneyBefore, moneyAfter] : kills) {
    const std::string label = "kill after journal line " + std::to_string(line) + ": ";
    const fs::path data = root.path() / ("data-" + std::to_string(line));
    const fs::path log = root.path() / ("journal-" + std::to_string(line) + ".log");
    const Values start = walletOnly(data);
    setenv("MOTORCADE_JOURNAL_KILL_AT", std::to_string(line).c_str(), 1);
    const reliability::Exit exit = reliability::Wait(reliability::Spawn(runArgs(data, log)));
    unsetenv("MOTORCADE_JOURNAL_KILL_AT");
    if (!exit.signaled || exit.signal != SIGKILL) {
      failures.push_back(label + "the run was not killed");
      continue;
    }
    ++killed;
    const JournalState state = Replay(ReadStoreJournal(log), start);
    inPurchase += state.inTransaction ? 1 : 0;
    if (auto wrong = Mismatch(data / "motorcade.db", state)) failures.push_back(label + *wrong);
    const SqliteStore store(data / "motorcade.db");
    const int32_t level = store.GetInt(key);
    const float wallet = store.GetFloat("Money");
    if (!(level == bought - 1 && wallet == moneyBefore) &&
        !(level == bought && wallet == moneyAfter)) {
      failures.push_back(label + key + " is " + std::to_string(level) + " with " +
                         std::to_string(wallet) + " in the wallet: half a purchase");
    }
  }
  std::cout << "crash test inside purchases: " << purchases << " purchases, " << killed
            << " kills, " << inPurchase << " with the purchase open, failures: " << failures.size()
            << "\n";
  for (const std::string& f : failures) ADD_FAILURE() << f;
  // Every line of a purchase but its last ("tx done") leaves the purchase open.
  EXPECT_EQ(inPurchase, killed - purchases);
}

}  // namespace
}  // namespace motorcade
