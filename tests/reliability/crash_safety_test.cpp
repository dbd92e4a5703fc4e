// The store across kills: `motorcade run` killed with SIGKILL at random moments while it picks
// up money and buys upgrades, then the store opened as the next launch opens it. Every key must
// hold the last value the killed run committed (or the one it was committing at the kill), as
// the run's own journal of writes tells. scripts/crash_test.sh runs the long version.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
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

TEST(CrashSafety, KilledRunsLeaveTheirLastCommittedWrites) {
  const auto content = reliability::PlayableContent();
  if (!content) GTEST_SKIP() << reliability::kNoLevels;
  const int asked = KillsAsked();
  const TempFolder root;
  const fs::path data = root.path() / "data";
  const fs::path db = data / "motorcade.db";
  std::mt19937 random(20240601u + static_cast<unsigned>(asked));
  // Kills fall anywhere from the launch to the third level of a long run: the time of one
  // level, measured on this build (sanitizers make it several times slower), sets the window.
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
    // The run is far longer than the window: every run is killed.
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

    const std::vector<JournalEntry> writes = ReadStoreJournal(journal);
    std::map<std::string, StoredValue> inFlight;
    bool walletWritten = false;
    for (std::size_t i = 0; i < writes.size(); ++i) {
      const JournalEntry& w = writes[i];
      if (w.committed) {
        expected[w.key] = w.value;
        walletWritten |= w.key == "Money";
      } else if (i + 1 == writes.size()) {
        inFlight[w.key] = w.value;  // begun, and the kill came before its end was noted
      }
    }
    if (exit.signaled && walletWritten) ++killsAfterWalletWrites;

    if (!fs::exists(db)) {
      if (!writes.empty()) failures.push_back(label + "the store is gone after writes");
      continue;
    }
    try {
      const SqliteStore store(db);
      for (const auto& [key, value] : Read(store)) {
        const auto flight = inFlight.find(key);
        if (value == expected[key] || (flight != inFlight.end() && value == flight->second))
          continue;
        failures.push_back(label + key + " is " + Describe(value) + ", the last write left " +
                           Describe(expected[key]));
      }
    } catch (const StoreError& e) {
      failures.push_back(label + "the store does not open: " + e.what());
    }
  }
  std::cout << "crash test: " << asked << " runs, " << kills << " killed, " << finished
            << " finished first, " << killsAfterWalletWrites
            << " killed after wallet writes, failures: " << failures.size() << "\n";
  RecordProperty("kills", kills);
  RecordProperty("failures", static_cast<int>(failures.size()));
  for (const std::string& f : failures) ADD_FAILURE() << f;
  // The kills must land while the store is being written, or the test shows nothing.
  EXPECT_GE(killsAfterWalletWrites, asked / 2);
}

}  // namespace
}  // namespace motorcade
