#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace motorcade {

// A value of an SDK event parameter: a 32-bit int, a 32-bit float or text.
using SdkValue = std::variant<int32_t, float, std::string>;

// Event parameters in the order they were added.
class SdkParams {
 public:
  SdkParams& Add(std::string key, SdkValue value) {
    entries_.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  [[nodiscard]] const std::vector<std::pair<std::string, SdkValue>>& entries() const {
    return entries_;
  }
  // The value under `key`, or nullptr.
  [[nodiscard]] const SdkValue* Find(const std::string& key) const {
    for (const auto& [k, v] : entries_) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  friend bool operator==(const SdkParams&, const SdkParams&) = default;

 private:
  std::vector<std::pair<std::string, SdkValue>> entries_;
};

}  // namespace motorcade
