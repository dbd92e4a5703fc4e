#include "engine/core/random.h"

namespace motorcade {

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t draw;
  do {
    draw = gen_();
  } while (draw >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float Random::Range(float min, float max) {
  // 24 random bits over 2^24 - 1 steps reach both ends exactly.
  constexpr uint32_t kSteps = (1u << 24) - 1;
  const float u = static_cast<float>(gen_() >> 8) / static_cast<float>(kSteps);
  return min + (max - min) * u;
}

}  // namespace motorcade
