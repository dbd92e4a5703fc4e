#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace motorcade {

// The persistent store of the game: 32-bit ints and floats by text key. A missing key reads 0;
// every write is durable when the call returns.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
  // The int stored under `key`; 0 when the key is missing or holds a float.
  [[nodiscard]] virtual int32_t GetInt(std::string_view key) const = 0;
  // The float stored under `key`; 0 when the key is missing or holds an int.
  [[nodiscard]] virtual float GetFloat(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
};

}  // namespace motorcade
