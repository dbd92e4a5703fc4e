/*
 * Both overloads draw from one generator, so their call order shapes the results.
 */
#include "engine/core/random.h"

namespace motorcade {

int Random::Range(int min, int max) {
  return RangeOf(gen_, min, max);
}

float Random::Range(float min, float max) {
  return RangeOf(gen_, min, max);
}

}  // namespace motorcade
