#pragma once

#include <cstring>
#include <type_traits>

namespace motorcade {

// The bits of one value read as another type of the same size (a float as its uint32_t), as
// std::bit_cast does; written out because not every toolchain the game builds with has it.
template <class To, class From>
To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs two types of the same size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  static_assert(std::is_default_constructible_v<To>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace motorcade
