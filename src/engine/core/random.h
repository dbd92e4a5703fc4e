#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

namespace motorcade {

// Seeded uniform random numbers. The raw generator is the standard Mersenne Twister, whose
// output is fixed by the C++ standard, and the range mapping is our own, so a seed gives the
// same draws on every platform.
class Random {
 public:
  explicit Random(uint32_t seed = 1) : gen_(seed) {}

  void Seed(uint32_t seed) { gen_.seed(seed); }
  // Integer in [min, max): the minimum is included, the maximum is not. Returns min when
  // max <= min.
  int Range(int min, int max);
  // Float in [min, max], both ends included.
  float Range(float min, float max);
  // The same mappings from another source of the generator's raw draws (`draw()` gives the next
  // one), such as a sequence shared by many users that start from one seed.
  template <class Draw>
  static int RangeOf(Draw&& draw, int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t value;
    do {
      value = draw();
    } while (value >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(value % span));
  }
  template <class Draw>
  static float RangeOf(Draw&& draw, float min, float max) {
    const float v = min + (max - min) * UnitFromBits(static_cast<uint32_t>(draw()));
    // Rounding can carry min + (max - min) past max by one ulp; keep the range closed.
    return min <= max ? std::clamp(v, min, max) : std::clamp(v, max, min);
  }
  // Maps the top 24 bits of a raw draw onto [0, 1], reaching both ends exactly.
  static float UnitFromBits(uint32_t bits) {
    constexpr uint32_t kSteps = (1u << 24) - 1;
    return static_cast<float>(bits >> 8) / static_cast<float>(kSteps);
  }

 private:
  std::mt19937 gen_;
};

}  // namespace motorcade
