#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

namespace motorcade {

// The raw draws of one particle effect's own random numbers, which keep the effects from
// shifting the game's. Every effect starts the same sequence (the standard Mersenne Twister from
// one seed), so its first kShared draws are computed once for the program and read by position;
// an effect that draws more (a long looping one) goes on with a generator of its own, copied
// from where the shared draws end. The draws are those of a generator per effect, without five
// kilobytes of generator state in every effect and its set-up at every knock-down's burst.
class ParticleDraws {
 public:
  static constexpr uint32_t kSeed = 0x9E3779B9u;
  static constexpr std::size_t kShared = 4096;

  ParticleDraws() = default;
  ParticleDraws(const ParticleDraws&) = delete;
  ParticleDraws& operator=(const ParticleDraws&) = delete;

  // The next draw.
  uint32_t operator()() { return next_ < kShared ? SharedDraw(next_++) : OwnDraw(); }

 private:
  static uint32_t SharedDraw(std::size_t i);
  uint32_t OwnDraw();

  std::size_t next_ = 0;
  std::unique_ptr<std::mt19937> own_;  // once the shared draws are used up
};

}  // namespace motorcade
