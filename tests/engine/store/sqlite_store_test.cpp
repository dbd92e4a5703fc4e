/*
 * Checks a key-value store kept in a SQLite file: its values must outlast closing and the sudden
 * death of a writing process, and files it cannot use must be refused on opening. Refusals go
 * through ExpectRefused, which constructs a SqliteStore and inspects the StoreError it throws. The
 * parameterised suite compares the file's bytes and the folder's listing around that attempt, so a
 * refusal that leaves traces fails too. Foreign databases are built with plain SQLite calls,
 * independently of the store.
 */
#include "engine/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "engine/store/data_dir.h"
#include "support/temp_folder.h"

namespace motorcade {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // Replaces any earlier content. The temporary stream closes at the end of the statement, so the
  // bytes can be read by whoever opens the file next.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A set makes two listings comparable whatever order the folder is walked in, and an extra journal
// file shows up as a difference.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Builds a SQLite file the way some other program would.
void WriteDatabase(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test carries on with its failure
  // recorded.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  // SQLite leaves the message null on success, so it is tested before the copy, and the copy is
  // taken before the original is freed.
  const std::string why = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  // Checked after closing, so a failing statement does not leak the connection. Closing the last
  // connection also folds a write-ahead log into the main file and removes it.
  ASSERT_EQ(rc, SQLITE_OK) << why;
}

// Expects the store at `path` to be refused with a message that names it and says `why`.
void ExpectRefused(const fs::path& path, const std::string& why) {
  try {
    SqliteStore store(path);
    ADD_FAILURE() << path << " was opened";
  } catch (const StoreError& error) {
    const std::string message = error.what();
    // The colon straight after the path ensures that the complete path is named and is followed by
    // the reason.
    EXPECT_NE(message.find("cannot open the store " + path.string() + ": "), std::string::npos)
        << message;
    EXPECT_NE(message.find(why), std::string::npos) << message;
    // One line, whatever SQLite's own report holds.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(SqliteStore, ValuesSurviveClosingAndReopening) {
  TempFolder folder;
  // Neither folder exists yet, so the store has to create both levels.
  const fs::path path = folder.path() / "new" / "nested" / kStoreFileName;
  {
    SqliteStore store(path);
    store.SetInt("MaxLevelIndex", 4);
    store.SetInt("LevelNowIndex", 3);
    store.SetFloat("Money", 1234.5f);
    store.SetInt("Up_SpeedLevel", 2);
    // Writes the same key a second time; after reopening, only this later value may be seen.
    store.SetFloat("Money", 1300.25f);
  }
  ASSERT_TRUE(fs::is_regular_file(path));
  SqliteStore reopened(path);
  EXPECT_EQ(reopened.GetInt("MaxLevelIndex"), 4);
  EXPECT_EQ(reopened.GetInt("LevelNowIndex"), 3);
  EXPECT_EQ(reopened.GetFloat("Money"), 1300.25f);
  EXPECT_EQ(reopened.GetInt("Up_SpeedLevel"), 2);
  // Money holds a float, so an integer read gives 0 and not a truncated 1300.
  EXPECT_EQ(reopened.GetInt("Money"), 0);
  EXPECT_FALSE(reopened.HasKey("Up_GuardLevel"));
}

#ifndef __EMSCRIPTEN__  // a page has no second process
// The child writes and dies without closing anything, as a crashed game would; its commits must
// be there for a store the parent already had open and for a fresh open.
TEST(SqliteStore, WritesOfACrashedProcessAreReadByOthers) {
  TempFolder folder;
  const fs::path path = folder.path() / kStoreFileName;
  // Opened before the fork, so it can show that a live connection sees another process's commits.
  // The child opens its own store, because SQLite connections must not be used across a fork.
  SqliteStore before(path);
  before.SetFloat("Money", 10.0f);

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Stays 1 unless every write succeeds, which lets the parent tell a failed child from a
    // finished one.
    int code = 1;
    try {
      auto* store = new SqliteStore(path);  // never deleted: no close, no checkpoint
      store->SetFloat("Money", 99.5f);
      store->SetInt("MaxLevelIndex", 6);
      code = 0;
    } catch (...) {
    }
    // _exit skips destructors and exit handlers, so the child neither closes the inherited store
    // nor continues into the test runner.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only if the child ended by exiting, not by a signal, hence the
  // order of the two checks.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // This store wrote 10 itself, so reading 99.5 shows that it does not answer from a stale copy.
  EXPECT_EQ(before.GetFloat("Money"), 99.5f);
  EXPECT_EQ(before.GetInt("MaxLevelIndex"), 6);
  SqliteStore fresh(path);
  EXPECT_EQ(fresh.GetFloat("Money"), 99.5f);
  EXPECT_EQ(fresh.GetInt("MaxLevelIndex"), 6);
}
#endif

struct RefusedFile {
  // Becomes the last part of the test's name, so it must be unique in the suite and contain no
  // spaces or punctuation.
  const char* name;
  std::function<void(const fs::path&)> make;
  // A fragment that the refusal message must contain; the path and the fixed prefix are checked
  // separately.
  const char* why;
  // GoogleTest finds this by argument lookup and prints the name; without it a failure would show
  // the raw bytes of the struct.
  friend void PrintTo(const RefusedFile& file, std::ostream* out) { *out << file.name; }
};

class SqliteStoreRefuses : public testing::TestWithParam<RefusedFile> {};

// The refused file keeps every byte and no journal is left beside it.
TEST_P(SqliteStoreRefuses, FilesThatAreNotOurStoreAndLeavesThemAlone) {
  TempFolder folder;
  const fs::path path = folder.path() / kStoreFileName;
  GetParam().make(path);
  // Taken after make has closed the file, so later differences can only come from the attempt to
  // open it.
  const std::string bytes = ReadBytes(path);
  const auto listing = Listing(folder.path());

  ExpectRefused(path, GetParam().why);

  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(Listing(folder.path()), listing);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteStoreRefuses,
    testing::Values(
        RefusedFile{"RandomBytes",
                    [](const fs::path& path) {
                      // The fixed seed and the standard's exact definition of mt19937 give the
                      // same bytes on every run.
                      std::mt19937 random(7);
                      std::string bytes(8192, '\0');
                      for (char& c : bytes) c = static_cast<char>(random());
                      WriteBytes(path, bytes);
                    },
                    "the file is not a Motorcade store (file is not a database)"},
        RefusedFile{"TextFile",
                    [](const fs::path& path) { WriteBytes(path, "Money=100\nMaxLevelIndex=3\n"); },
                    "the file is not a Motorcade store (file is not a database)"},
        RefusedFile{"ForeignDatabase",
                    [](const fs::path& path) {
                      // A valid SQLite file, so the refusal has to come from looking at its tables
                      // and not from its format.
                      WriteDatabase(path,
                                    "CREATE TABLE contacts (name TEXT, phone TEXT);"
                                    "INSERT INTO contacts VALUES ('Ada', '555');");
                    },
                    "it is a SQLite database of other tables"},
        RefusedFile{"ForeignDatabaseInWalMode",
                    [](const fs::path& path) {
                      // WAL mode is recorded in the file itself, so merely reading such a database
                      // can create side files; the listing check requires them to be gone
                      // afterwards.
                      WriteDatabase(path,
                                    "PRAGMA journal_mode = WAL;"
                                    "CREATE TABLE notes (body TEXT);"
                                    "INSERT INTO notes VALUES ('keep me');");
                    },
                    "it is a SQLite database of other tables"},
        RefusedFile{
            "OtherProgramsEmptyDatabase",
            [](const fs::path& path) { WriteDatabase(path, "PRAGMA application_id = 1234;"); },
            "it belongs to another program"},
        RefusedFile{"DamagedStore",
                    [](const fs::path& path) {
                      {
                        // The inner scope closes the store before its file is overwritten, so the
                        // damage is not undone or mixed with pending writes.
                        SqliteStore store(path);
                        for (int i = 0; i < 500; ++i) store.SetInt("key " + std::to_string(i), i);
                      }
                      // The pages after the header page hold the table.
                      std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
                      // Opening for both input and output keeps the existing content. Skipping
                      // 4096 bytes leaves the header intact, so the file still passes as SQLite
                      // and the damage must be found deeper in.
                      file.seekp(4096);
                      // Overwrites bytes 4096 to 16383 with a filler that forms no valid table
                      // page.
                      file << std::string(3 * 4096, '\xA5');
                    },
                    "the file is damaged"},
        RefusedFile{"OurTableWithOtherColumns",
                    [](const fs::path& path) {
                      // Differs from the table in the next case by its value column, INTEGER
                      // instead of ANY, and by being STRICT.
                      WriteDatabase(path,
                                    "CREATE TABLE motorcade_values (key TEXT PRIMARY KEY NOT NULL,"
                                    " value INTEGER NOT NULL) STRICT, WITHOUT ROWID;");
                    },
                    "its table motorcade_values has another shape"},
        RefusedFile{"OurTableNotStrict",
                    [](const fs::path& path) {
                      // Has the right columns but lacks STRICT, so comparing column names and
                      // types alone would not be enough to refuse it.
                      WriteDatabase(path,
                                    "CREATE TABLE motorcade_values (key TEXT PRIMARY KEY NOT NULL,"
                                    " value ANY NOT NULL) WITHOUT ROWID;");
                    },
                    "its table motorcade_values has another shape"},
        RefusedFile{"OurTableWithAnExtraColumn",
                    [](const fs::path& path) {
                      // The first two columns match and the table is STRICT; only the additional
                      // note column gives it away.
                      WriteDatabase(path,
                                    "CREATE TABLE motorcade_values (key TEXT PRIMARY KEY NOT NULL,"
                                    " value ANY NOT NULL, note TEXT) STRICT, WITHOUT ROWID;");
                    },
                    "its table motorcade_values has another shape"}),
    [](const testing::TestParamInfo<RefusedFile>& info) { return info.param.name; });

TEST(SqliteStore, RefusesPathsThatCannotHoldAFile) {
  TempFolder folder;
  // A file where the store's folder should be: the folder cannot be created.
  const fs::path blocker = folder.path() / "data";
  WriteBytes(blocker, "not a folder");
  ExpectRefused(blocker / "sub" / kStoreFileName, "cannot create the folder");
  // The failed attempt must not replace the file that stands in the folder's place.
  EXPECT_EQ(ReadBytes(blocker), "not a folder");

  // A folder where the file should be.
  fs::create_directories(folder.path() / "taken" / kStoreFileName);
  ExpectRefused(folder.path() / "taken" / kStoreFileName, "unable to open database file");
}

TEST(SqliteStore, RefusesAFileItCannotWrite) {
  // The superuser may write despite the permission bits, so the refusals expected below would not
  // occur.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempFolder folder;
  const fs::path path = folder.path() / kStoreFileName;
  { SqliteStore(path).SetInt("MaxLevelIndex", 2); }
  const std::string bytes = ReadBytes(path);
  // The file stays readable, so the store must notice at opening, not at the first write, that it
  // cannot save.
  fs::permissions(path, fs::perms::owner_read);
  ExpectRefused(path, "read-only");
  EXPECT_EQ(ReadBytes(path), bytes);

  const fs::path locked = folder.path() / "locked";
  fs::create_directories(locked);
  // The execute bit still lets paths through the folder be resolved, but without the write bit no
  // file can be created in it. It stays empty, so the cleanup can remove it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  ExpectRefused(locked / kStoreFileName, "unable to open database file");
}

// Rows that some other tool put into our table read as 0, never as a wrong number.
TEST(SqliteStore, ValuesOutsideOurTypesReadZero) {
  TempFolder folder;
  const fs::path path = folder.path() / kStoreFileName;
  { SqliteStore store(path); }
  // In a STRICT table an ANY column keeps each value's type, so '12' stays text. The wide integer
  // is 2^40, beyond 32 bits; 1e300 exceeds the largest float, about 3.4e38; and 9e999 overflows to
  // infinity.
  WriteDatabase(path,
                "INSERT INTO motorcade_values VALUES"
                " ('text', '12'), ('blob', x'0c000000'), ('wide int', 1099511627776),"
                " ('wide real', 1e300), ('infinity', 9e999), ('near float', 0.1);");
  SqliteStore store(path);
  for (const char* key : {"text", "blob", "wide int", "wide real", "infinity"}) {
    // The row does exist, so the zeros that follow come from its value being rejected and not from
    // a missing key.
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt(key), 0) << key;
    EXPECT_EQ(store.GetFloat(key), 0.0f) << key;
  }
  EXPECT_EQ(store.GetFloat("near float"), 0.1f);  // a double rounds to the nearest float
}

}  // namespace
}  // namespace motorcade
