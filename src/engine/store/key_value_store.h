#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace motorcade {

// A store that cannot be opened, read or written. The message names the file and what went wrong.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // `busy`: another program held the store's lock past the wait; the file itself is usable.
  StoreError(const std::string& what, bool busy) : std::runtime_error(what), busy_(busy) {}
  [[nodiscard]] bool busy() const { return busy_; }

 private:
  bool busy_ = false;
};

// The persistent store of the game: 32-bit ints and floats by text key. A missing key reads 0;
// every write outside a transaction is durable when the call returns, and a transaction's
// writes are durable together once it commits.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // True when `key` holds a value of either type.
  [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
  // The int stored under `key`; 0 when the key is missing or holds a float.
  [[nodiscard]] virtual int32_t GetInt(std::string_view key) const = 0;
  // The float stored under `key`; 0 when the key is missing or holds an int.
  [[nodiscard]] virtual float GetFloat(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  // Throws StoreError for NaN and infinities: a wallet that stops being a number is refused
  // rather than saved, so the stored value stays the last good one.
  virtual void SetFloat(std::string_view key, float value) = 0;

  // The writes between BeginTransaction and the matching CommitTransaction reach the store as
  // one commit: a crash in between keeps none of them. RollbackTransaction drops them. Scopes
  // nest and join the outermost one, which commits only when no scope inside it rolled back.
  // StoreTransaction pairs the calls.
  void BeginTransaction() {
    if (depth_++ == 0) {
      failed_ = false;
      OpenTransaction();
    }
  }
  void CommitTransaction() { EndScope(true); }
  void RollbackTransaction() { EndScope(false); }
  [[nodiscard]] bool inTransaction() const { return depth_ > 0; }

 protected:
  // The outermost scope's start and end. CloseTransaction(false) must not throw.
  virtual void OpenTransaction() = 0;
  virtual void CloseTransaction(bool commit) = 0;

 private:
  void EndScope(bool commit) {
    if (depth_ == 0) return;
    failed_ |= !commit;
    if (--depth_ == 0) CloseTransaction(!failed_);
  }

  int depth_ = 0;
  bool failed_ = false;
};

// One transaction of `store` for the scope: Commit() commits it; leaving the scope without
// (an exception on the way) rolls it back, so a half-made change never reaches the disk.
class StoreTransaction {
 public:
  explicit StoreTransaction(KeyValueStore& store) : store_(store) { store_.BeginTransaction(); }
  ~StoreTransaction() {
    if (!done_) store_.RollbackTransaction();
  }
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  void Commit() {
    done_ = true;
    store_.CommitTransaction();
  }

 private:
  KeyValueStore& store_;
  bool done_ = false;
};

}  // namespace motorcade
