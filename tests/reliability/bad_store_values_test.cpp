// A store edited by hand, then a headless run of two levels on it: the program must play them
// through (no crash, no sanitizer report in the sanitizer build, no soak violation) and leave
// the store usable. docs/store.md lists what each case does.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/store/sqlite_store.h"
#include "reliability/program.h"

namespace motorcade {
namespace {

namespace fs = std::filesystem;

// Runs `sql` on the store file with the SQLite library itself, as another tool would.
int Exec(const fs::path& db, const std::string& sql) {
  sqlite3* handle = nullptr;
  sqlite3_open(db.c_str(), &handle);
  const int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(handle);
  return rc;
}

std::string Put(const std::string& key, const std::string& value) {
  return "INSERT OR REPLACE INTO motorcade_values (key, value) VALUES ('" + key + "', " + value +
         ")";
}

struct BadValue {
  const char* name;
  std::function<void(const fs::path& db)> edit;
  // What the store holds after the run; empty: nothing beyond the run playing through.
  std::function<void(const SqliteStore& after)> after;
};

TEST(BadStoredValues, NeverCrashTheGameOrReadPastATable) {
  const auto content = reliability::PlayableContent();
  if (!content) GTEST_SKIP() << reliability::kNoLevels;
  const auto sql = [](std::string statement) {
    return [statement](const fs::path& db) { ASSERT_EQ(Exec(db, statement), SQLITE_OK); };
  };
  const std::vector<BadValue> cases = {
      {"a negative upgrade level", sql(Put("Up_SpeedLevel", "-3")), {}},
      {"upgrade levels at the int limit",
       sql(Put("Up_GuardLevel", "2147483647") + ";" + Put("Up_PresidentLevel", "2147483647")),
       [](const SqliteStore& s) {
         EXPECT_EQ(s.GetInt("Up_GuardLevel"), INT32_MAX);  // maxed: never bought further
         EXPECT_EQ(s.GetInt("Up_PresidentLevel"), INT32_MAX);
       }},
      {"an upgrade level beyond 32 bits", sql(Put("Up_MoneyLevel", "99999999999")), {}},
      {"a negative level index", sql(Put("MaxLevelIndex", "-4") + ";" + Put("LevelNowIndex", "-7")),
       [](const SqliteStore& s) { EXPECT_GE(s.GetInt("MaxLevelIndex"), 1); }},
      {"a level count at the int limit", sql(Put("MaxLevelIndex", "2147483647")),
       [](const SqliteStore& s) { EXPECT_EQ(s.GetInt("MaxLevelIndex"), INT32_MAX); }},
      {"the wallet written as an int", sql(Put("Money", "500")),
       [](const SqliteStore& s) {
         EXPECT_EQ(s.GetInt("Money"), 0);  // the first pickup wrote a float over it
         EXPECT_GT(s.GetFloat("Money"), 0);
       }},
      {"a level count written as a float", sql(Put("MaxLevelIndex", "2.0")),
       [](const SqliteStore& s) { EXPECT_GE(s.GetInt("MaxLevelIndex"), 1); }},
      {"an upgrade level written as text", sql(Put("Up_GuardLevel", "'three'")), {}},
      {"an infinite wallet", sql(Put("Money", "9e999")),
       [](const SqliteStore& s) { EXPECT_GT(s.GetFloat("Money"), 0); }},
      {"a wallet beyond the float range", sql(Put("Money", "-1e300")),
       [](const SqliteStore& s) { EXPECT_GT(s.GetFloat("Money"), 0); }},
      {"a negative wallet", sql(Put("Money", "-50.0")),
       [](const SqliteStore& s) { EXPECT_GT(s.GetFloat("Money"), -50); }},
      {"NaN as text", sql(Put("Money", "'NaN'")), {}},
      {"NaN money through the C API",
       [](const fs::path& db) {
         // SQLite turns a NaN into NULL, which the table refuses: the wallet stays as it was.
         sqlite3* handle = nullptr;
         sqlite3_open(db.c_str(), &handle);
         sqlite3_stmt* put = nullptr;
         sqlite3_prepare_v2(handle, Put("Money", "?1").c_str(), -1, &put, nullptr);
         sqlite3_bind_double(put, 1, std::numeric_limits<double>::quiet_NaN());
         EXPECT_EQ(sqlite3_step(put), SQLITE_CONSTRAINT);
         sqlite3_finalize(put);
         sqlite3_close(handle);
         EXPECT_EQ(Exec(db, Put("Money", "NULL")), SQLITE_CONSTRAINT);
       },
       [](const SqliteStore& s) { EXPECT_TRUE(std::isfinite(s.GetFloat("Money"))); }},
  };
  for (const BadValue& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder data;
    const fs::path db = data.path() / "motorcade.db";
    { SqliteStore fresh(db); }
    c.edit(db);
    std::string out;
    const reliability::Exit e =
        reliability::Run({"run", "--levels", "2", "--buy", "--seed", "3", "--events", "none",
                          "--content", content->string(), "--data-dir", data.path().string()},
                         &out);
    EXPECT_FALSE(e.signaled) << "signal " << e.signal << "\n" << out;
    EXPECT_EQ(e.code, 0) << out;
    const SqliteStore after(db);  // still opens
    if (c.after) c.after(after);
  }
}

}  // namespace
}  // namespace motorcade

namespace motorcade {
namespace {

// A store that fails in the middle of play (here another program holds its write lock past the
// wait) ends the run with one line naming the data folder and the store's reason, and exit
// code 3, as an unusable data folder does at the start: never an abort.
TEST(BadStoredValues, AStoreThatFailsDuringPlayEndsTheRunWithAMessage) {
  const auto content = reliability::PlayableContent();
  if (!content) GTEST_SKIP() << reliability::kNoLevels;
  const TempFolder data;
  const fs::path db = data.path() / "motorcade.db";
  { SqliteStore fresh(db); }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::string out;
  const reliability::Exit e =
      reliability::Run({"run", "--events", "none", "--content", content->string(), "--data-dir",
                        data.path().string()},
                       &out);
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_FALSE(e.signaled) << "signal " << e.signal << "\n" << out;
  EXPECT_EQ(e.code, 3) << out;
  EXPECT_NE(out.find("motorcade run: the data folder " + data.path().string() + " cannot be used"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("database is locked"), std::string::npos) << out;
  // The store is writable; what helps is to close the other program.
  EXPECT_NE(out.find("(another program is using the store: close it, or give another folder "
                     "with --data-dir)"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("make it writable"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

}  // namespace
}  // namespace motorcade
