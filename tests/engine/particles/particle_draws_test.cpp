#include "engine/particles/particle_draws.h"

#include <gtest/gtest.h>

#include <random>

namespace motorcade {
namespace {

// Each effect's draws are those of a generator of its own from the effects' seed, through the
// shared draws and past their end, however two effects' draws interleave.
TEST(ParticleDraws, AreAGeneratorPerEffectAcrossTheSharedEnd) {
  std::mt19937 expectedA(ParticleDraws::kSeed);
  std::mt19937 expectedB(ParticleDraws::kSeed);
  ParticleDraws a;
  ParticleDraws b;
  const std::size_t past = ParticleDraws::kShared + 700;  // beyond one twist of the generator
  for (std::size_t i = 0; i < past; ++i) {
    ASSERT_EQ(a(), expectedA()) << "draw " << i << " of the first";
    if (i % 3 == 0) {
      ASSERT_EQ(b(), expectedB()) << "draw " << i / 3 << " of the second";
    }
  }
  ParticleDraws fresh;
  EXPECT_EQ(fresh(), std::mt19937(ParticleDraws::kSeed)()) << "a new effect starts over";
}

}  // namespace
}  // namespace motorcade
