/*
 * Serves an effect's opening draws from a table built on first use, then from its own generator.
 */
#include "engine/particles/particle_draws.h"

#include <array>

namespace motorcade {
namespace {

struct SharedDraws {
  std::array<uint32_t, ParticleDraws::kShared> draws{};
  std::mt19937 after{ParticleDraws::kSeed};  // the generator where the shared draws end

  SharedDraws() {
    for (uint32_t& d : draws) d = static_cast<uint32_t>(after());
  }
};

const SharedDraws& Shared() {
  static const SharedDraws shared;
  return shared;
}

}  // namespace

uint32_t ParticleDraws::SharedDraw(std::size_t i) {
  return Shared().draws[i];
}

uint32_t ParticleDraws::OwnDraw() {
  // Copying leaves the shared generator where the table ends, so every effect's draw 4096,
  // counting from 0, is the same.
  if (!own_) own_ = std::make_unique<std::mt19937>(Shared().after);
  return static_cast<uint32_t>((*own_)());
}

}  // namespace motorcade
