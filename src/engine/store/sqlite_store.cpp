#include "engine/store/sqlite_store.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <system_error>

namespace motorcade {
namespace {

// STRICT keeps a value's type exactly as written (an ANY column never coerces), so an int and a
// float stay apart; WITHOUT ROWID stores each row in the key's own b-tree.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS motorcade_values ("
    "key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";

// Marks the file as ours for tools that read the header ('MCDE').
constexpr int kApplicationId = 0x4D434445;

// A lookup or write holds its statement only for the call: reset and unbound afterwards, so the
// next call starts clean and no read transaction stays open between calls.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

std::string Quoted(std::string_view key) {
  // Built by appending: `"\"" + std::string(key)` draws a false -Wrestrict from GCC 12 at -O3.
  std::string quoted;
  quoted.reserve(key.size() + 2);
  quoted += '"';
  quoted += key;
  quoted += '"';
  return quoted;
}

}  // namespace

void SqliteStore::CloseDatabase::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}
void SqliteStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqliteStore::SqliteStore(const std::filesystem::path& path) : path_(path) {
  OpenDatabase();
  PrepareForWrites(CheckContents());
  select_ = Prepare("SELECT value FROM motorcade_values WHERE key = ?1");
  upsert_ = Prepare(
      "INSERT INTO motorcade_values (key, value) VALUES (?1, ?2) "
      "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
}

SqliteStore::~SqliteStore() = default;

namespace {

// Whether the last failure of `db` was another connection's lock (SQLITE_BUSY, SQLITE_LOCKED).
bool Busy(sqlite3* db) {
  const int code = sqlite3_errcode(db) & 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// SQLite's reports may run over several lines ("*** in database main ***\nPage 3: ..."); a
// message is one line.
std::string OneLine(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
    text.replace(at, 1, "; ");
  }
  return text;
}

}  // namespace

StoreError SqliteStore::OpenError(std::string_view why) const {
  return StoreError("cannot open the store " + path_.string() + ": " + OneLine(std::string(why)),
                    db_ != nullptr && Busy(db_.get()));
}

StoreError SqliteStore::AccessError(std::string_view action, std::string_view key) const {
  std::string why = sqlite3_errmsg(db_.get());
  // SQLite's own words ("attempt to write a readonly database") name neither the cause nor a way
  // out: the file, its folder or its -wal and -shm files beside it have lost write permission.
  if ((sqlite3_errcode(db_.get()) & 0xff) == SQLITE_READONLY) {
    why = "the file or its folder " + path_.parent_path().string() + " is read-only";
  }
  return StoreError("cannot " + std::string(action) + " " + Quoted(key) + " in the store " +
                        path_.string() + ": " + why,
                    Busy(db_.get()));
}

void SqliteStore::OpenDatabase() {
  const std::filesystem::path folder = path_.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      throw OpenError("cannot create the folder " + folder.string() + " (" + error.message() + ")");
    }
  }

  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_.reset(db);  // a failed open still hands back a handle that must be closed
  if (rc != SQLITE_OK) {
    throw OpenError(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  }
  // SQLite quietly falls back to read-only for a write-protected file; the game's writes would
  // then fail one by one in the middle of play, so refuse the file now.
  if (sqlite3_db_readonly(db, "main") == 1) throw OpenError("the file is read-only");
  // Another copy of the game may be writing; wait for it rather than fail at once.
  sqlite3_busy_timeout(db, 2000);
}

// Reads the file without writing to it: anything that is not a store of ours is refused before
// the journal mode or the table could touch it.
bool SqliteStore::CheckContents() {
  sqlite3* db = db_.get();
  const auto not_ours = [this](std::string_view why) {
    return OpenError("the file is not a Motorcade store (" + std::string(why) + ")");
  };

  // The first read of the schema is what parses the file header.
  sqlite3_stmt* first = nullptr;
  const int rc =
      sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE name <> 'motorcade_values'",
                         -1, &first, nullptr);
  Statement other_objects(first);
  if (rc != SQLITE_OK || sqlite3_step(first) != SQLITE_ROW) {
    const int code = sqlite3_errcode(db) & 0xff;
    if (code == SQLITE_NOTADB) throw not_ours(sqlite3_errmsg(db));
    if (code == SQLITE_CORRUPT) {
      throw OpenError("the file is damaged (" + std::string(sqlite3_errmsg(db)) + ")");
    }
    throw OpenError(sqlite3_errmsg(db));
  }
  const bool has_others = sqlite3_column_int64(other_objects.get(), 0) > 0;

  Statement application = Prepare("PRAGMA application_id");
  if (sqlite3_step(application.get()) != SQLITE_ROW) throw OpenError(sqlite3_errmsg(db));
  const int application_id = sqlite3_column_int(application.get(), 0);
  if (application_id != 0 && application_id != kApplicationId) {
    throw not_ours("it belongs to another program");
  }

  Statement table = Prepare(
      "SELECT wr, strict FROM pragma_table_list WHERE schema = 'main' AND name = "
      "'motorcade_values'");
  const int found = sqlite3_step(table.get());
  if (found == SQLITE_DONE) {
    if (has_others) throw not_ours("it is a SQLite database of other tables");
    return true;
  }
  if (found != SQLITE_ROW) throw OpenError(sqlite3_errmsg(db));

  const std::string wrong_shape = "its table motorcade_values has another shape";
  if (sqlite3_column_int(table.get(), 0) != 1 || sqlite3_column_int(table.get(), 1) != 1) {
    throw not_ours(wrong_shape);
  }
  // Exactly our two columns, in order, with their types, NOT NULL and the key as primary key.
  Statement columns = Prepare(
      "SELECT group_concat(name || ' ' || upper(type) || ' ' || \"notnull\" || ' ' || pk, ', ') "
      "FROM (SELECT * FROM pragma_table_xinfo('motorcade_values') ORDER BY cid)");
  if (sqlite3_step(columns.get()) != SQLITE_ROW) throw OpenError(sqlite3_errmsg(db));
  const auto* shape = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
  if (shape == nullptr || std::string_view(shape) != "key TEXT 1 1, value ANY 1 0") {
    throw not_ours(wrong_shape);
  }

  // A damaged page would otherwise surface only when some key is read in the middle of play. The
  // store is a few pages, so walking them all costs next to nothing.
  Statement check = Prepare("PRAGMA quick_check(1)");
  if (sqlite3_step(check.get()) != SQLITE_ROW) {
    throw OpenError("the file is damaged (" + std::string(sqlite3_errmsg(db)) + ")");
  }
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (verdict == nullptr || std::string_view(verdict) != "ok") {
    throw OpenError("the file is damaged (" + std::string(verdict ? verdict : "") + ")");
  }
  return false;
}

void SqliteStore::PrepareForWrites(bool create_table) {
  sqlite3* db = db_.get();
  // WAL appends each commit to the -wal file and synchronous=NORMAL skips the fsync per commit:
  // a crash of the program never loses a committed write (the operating system still holds the
  // appended pages), only a power loss may take back the last few. FULL would cover power loss
  // too at several times the cost of each wallet write.
  Statement journal = Prepare("PRAGMA journal_mode = WAL");
  if (sqlite3_step(journal.get()) != SQLITE_ROW) throw OpenError(sqlite3_errmsg(db));
  const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
  if (mode == nullptr || std::string_view(mode) != "wal") {
    throw OpenError("the folder does not support SQLite's write-ahead log");
  }
  journal.reset();

  // An existing store is not written to until the game writes, so opening never changes it.
  const std::string setup =
      create_table ? std::string("PRAGMA synchronous = NORMAL; BEGIN IMMEDIATE; ") + kCreateTable +
                         "; PRAGMA application_id = " + std::to_string(kApplicationId) + "; COMMIT;"
                   : std::string("PRAGMA synchronous = NORMAL;");
  char* message = nullptr;
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string why = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw OpenError(why);
  }
}

SqliteStore::Statement SqliteStore::Prepare(const char* sql) const {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_.get(), sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    throw OpenError(sqlite3_errmsg(db_.get()));
  }
  return Statement(statement);
}

namespace {

// Keys go to SQLite as bound text, never into the SQL. An empty view may carry a null data
// pointer, which SQLite would bind as NULL rather than as the empty key.
bool BindKey(sqlite3_stmt* statement, std::string_view key) {
  if (key.size() > static_cast<size_t>(INT_MAX)) return false;
  return sqlite3_bind_text(statement, 1, key.empty() ? "" : key.data(),
                           static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK;
}

}  // namespace

template <typename Read>
auto SqliteStore::Lookup(std::string_view key, Read read) const {
  sqlite3_stmt* statement = select_.get();
  StatementUse use(statement);
  if (!BindKey(statement, key)) throw AccessError("read", key);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return read(statement);
  if (rc != SQLITE_DONE) throw AccessError("read", key);
  return decltype(read(statement)){};
}

bool SqliteStore::HasKey(std::string_view key) const {
  return Lookup(key, [](sqlite3_stmt*) { return true; });
}

int32_t SqliteStore::GetInt(std::string_view key) const {
  return Lookup(key, [](sqlite3_stmt* row) -> int32_t {
    if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) return 0;
    const sqlite3_int64 value = sqlite3_column_int64(row, 0);
    return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
  });
}

float SqliteStore::GetFloat(std::string_view key) const {
  return Lookup(key, [](sqlite3_stmt* row) -> float {
    if (sqlite3_column_type(row, 0) != SQLITE_FLOAT) return 0;
    const double value = sqlite3_column_double(row, 0);
    // Checked before the narrowing, which is undefined for a double beyond the float range.
    return std::abs(value) <= FLT_MAX ? static_cast<float>(value) : 0;
  });
}

void SqliteStore::Write(std::string_view key, sqlite3_stmt* bound_upsert) {
  StatementUse use(bound_upsert);
  if (!BindKey(bound_upsert, key) || sqlite3_step(bound_upsert) != SQLITE_DONE) {
    throw AccessError("write", key);
  }
}

void SqliteStore::OpenTransaction() {
  if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw StoreError("cannot start a transaction in the store " + path_.string() + ": " +
                         sqlite3_errmsg(db_.get()),
                     Busy(db_.get()));
  }
}

void SqliteStore::CloseTransaction(bool commit) {
  sqlite3* db = db_.get();
  if (commit && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
  const std::string why = commit ? sqlite3_errmsg(db) : "";
  const bool busy = commit && Busy(db);
  // A failed COMMIT may leave the transaction open; it is dropped, not left to join later writes.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (commit) throw StoreError("cannot commit to the store " + path_.string() + ": " + why, busy);
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
  sqlite3_bind_int64(upsert_.get(), 2, value);
  Write(key, upsert_.get());
}

void SqliteStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    throw StoreError("cannot write " + Quoted(key) + " in the store " + path_.string() +
                     ": the value is not a finite number");
  }
  sqlite3_bind_double(upsert_.get(), 2, value);
  Write(key, upsert_.get());
}

}  // namespace motorcade
