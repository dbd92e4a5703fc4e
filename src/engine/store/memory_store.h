/*
 * Keeps typed values in an ordered map and makes transactions work by snapshot: opening the
 * outermost one copies the whole map, writes then change the live map directly, and closing drops
 * the copy or swaps it back. Reads inside a transaction therefore see its uncommitted writes.
 */
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <variant>

#include "engine/store/key_value_store.h"

namespace motorcade {

// A store that lives in memory only: for tests and for runs that must not touch the disk.
class MemoryStore final : public KeyValueStore {
 public:
  [[nodiscard]] bool HasKey(std::string_view key) const override {
    return values_.find(key) != values_.end();
  }
  [[nodiscard]] int32_t GetInt(std::string_view key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    // Null when the key holds a float: after SetFloat("a", 2), GetInt("a") gives 0, not 2.
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : 0;
  }
  [[nodiscard]] float GetFloat(std::string_view key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : 0;
  }
  void SetInt(std::string_view key, int32_t value) override { values_[std::string(key)] = value; }
  void SetFloat(std::string_view key, float value) override {
    // Checked before the map is touched, so a refused write keeps the earlier value and adds no
    // key.
    if (!std::isfinite(value)) {
      throw StoreError("cannot write \"" + std::string(key) +
                       "\" to the memory store: the value is not a finite number");
    }
    values_[std::string(key)] = value;
  }

 protected:
  void OpenTransaction() override { before_ = values_; }
  void CloseTransaction(bool commit) override {
    // Swapping allocates nothing, so a rollback does not throw.
    if (!commit) values_.swap(before_);
    before_.clear();
  }

 private:
  using Values = std::map<std::string, std::variant<int32_t, float>, std::less<>>;
  Values values_;
  Values before_;  // the values when the open transaction began
};

}  // namespace motorcade
