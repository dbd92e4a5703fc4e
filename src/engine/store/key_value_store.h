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
};

// The persistent store of the game: 32-bit ints and floats by text key. A missing key reads 0;
// every write is durable when the call returns.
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
};

}  // namespace motorcade
