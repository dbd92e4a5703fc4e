#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/key_value_store.h"
#include "session/input_record.h"

namespace motorcade {

// The player's store as the session hands it to the game: every call goes to the real store,
// and every write is also shown to the session's listeners, once just before it is made and
// once after it has been committed. The run's checks learn of purchases this way, in the order
// they happen, and the crash test's journal learns which values reached the disk.
class WatchedStore final : public KeyValueStore {
 public:
  // `committed` is false before the write and true once the real store has it.
  using Listener =
      std::function<void(std::string_view key, const StoredValue& value, bool committed)>;

  explicit WatchedStore(std::unique_ptr<KeyValueStore> inner) : inner_(std::move(inner)) {}

  // The steps of a transaction, as its listeners see them.
  enum class TransactionStep { Open, Committing, Committed, RolledBack };
  using TransactionListener = std::function<void(TransactionStep step)>;

  // Returns the id that removes the listener again.
  int AddListener(Listener listener) {
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(transactionListeners_, [id](const auto& entry) { return entry.first == id; });
  }
  int AddTransactionListener(TransactionListener listener) {
    transactionListeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }

  [[nodiscard]] bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  [[nodiscard]] int32_t GetInt(std::string_view key) const override { return inner_->GetInt(key); }
  [[nodiscard]] float GetFloat(std::string_view key) const override {
    return inner_->GetFloat(key);
  }
  void SetInt(std::string_view key, int32_t value) override {
    Notify(key, value, false);
    inner_->SetInt(key, value);
    Notify(key, value, true);
  }
  void SetFloat(std::string_view key, float value) override {
    Notify(key, value, false);
    inner_->SetFloat(key, value);  // a refused value throws here and is never reported committed
    Notify(key, value, true);
  }

 protected:
  void OpenTransaction() override {
    Notify(TransactionStep::Open);
    inner_->BeginTransaction();
  }
  void CloseTransaction(bool commit) override {
    if (commit) {
      Notify(TransactionStep::Committing);
      inner_->CommitTransaction();  // a failed commit throws here and is never reported done
      Notify(TransactionStep::Committed);
    } else {
      inner_->RollbackTransaction();
      Notify(TransactionStep::RolledBack);
    }
  }

 private:
  void Notify(TransactionStep step) {
    for (const auto& [id, listener] : transactionListeners_) listener(step);
  }
  void Notify(std::string_view key, const StoredValue& value, bool committed) {
    for (const auto& [id, listener] : listeners_) listener(key, value, committed);
  }

  std::unique_ptr<KeyValueStore> inner_;
  std::vector<std::pair<int, Listener>> listeners_;
  std::vector<std::pair<int, TransactionListener>> transactionListeners_;
  int lastId_ = 0;
};

}  // namespace motorcade
