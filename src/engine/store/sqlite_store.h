#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/store/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace motorcade {

// The store on disk: one SQLite file with one table of typed values. Every Set outside a
// transaction scope is its own committed transaction, so the store holds each write once the
// call returns; inside a scope the writes commit together. One thread only.
// File layout, durability and type rules: docs/store.md.
class SqliteStore final : public KeyValueStore {
 public:
  // Opens the store at `path`, creating its folder and an empty store when they are missing.
  // Throws StoreError, naming the file, when the file cannot be opened or is not a Motorcade store;
  // such a file is left exactly as it was.
  explicit SqliteStore(const std::filesystem::path& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  [[nodiscard]] bool HasKey(std::string_view key) const override;
  // An int outside the 32-bit range (written by some other tool) reads 0, like a missing key.
  [[nodiscard]] int32_t GetInt(std::string_view key) const override;
  // A stored real that is not a finite float reads 0, like a missing key.
  [[nodiscard]] float GetFloat(std::string_view key) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;

 protected:
  // BEGIN IMMEDIATE and COMMIT or ROLLBACK: the transaction's writes share one commit.
  void OpenTransaction() override;
  void CloseTransaction(bool commit) override;

 private:
  struct CloseDatabase {
    void operator()(sqlite3* db) const;
  };
  struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

  void OpenDatabase();
  // True when the file holds no table yet (a new or empty file).
  [[nodiscard]] bool CheckContents();
  void PrepareForWrites(bool create_table);
  [[nodiscard]] Statement Prepare(const char* sql) const;
  // Runs the prepared lookup of `key`; hands the row's value column to `read` when there is one.
  template <typename Read>
  auto Lookup(std::string_view key, Read read) const;
  void Write(std::string_view key, sqlite3_stmt* bound_upsert);
  [[nodiscard]] StoreError OpenError(std::string_view why) const;
  [[nodiscard]] StoreError AccessError(std::string_view action, std::string_view key) const;

  std::filesystem::path path_;
  // Declared before the statements: they are finalized first, then the connection closes.
  std::unique_ptr<sqlite3, CloseDatabase> db_;
  Statement select_;
  Statement upsert_;
};

}  // namespace motorcade
