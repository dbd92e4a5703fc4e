#pragma once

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
  // Maps the top 24 bits of a raw draw onto [0, 1], reaching both ends exactly.
  static float UnitFromBits(uint32_t bits) {
    constexpr uint32_t kSteps = (1u << 24) - 1;
    return static_cast<float>(bits >> 8) / static_cast<float>(kSteps);
  }

 private:
  std::mt19937 gen_;
};

}  // namespace motorcade
