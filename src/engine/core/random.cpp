#include "engine/core/random.h"

#include <algorithm>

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
  const float v = min + (max - min) * UnitFromBits(static_cast<uint32_t>(gen_()));
  // Rounding can carry min + (max - min) past max by one ulp; keep the range closed.
  return min <= max ? std::clamp(v, min, max) : std::clamp(v, max, min);
}

}  // namespace motorcade
