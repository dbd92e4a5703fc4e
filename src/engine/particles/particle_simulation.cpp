#include "engine/particles/particle_simulation.h"

#include <algorithm>

#include "engine/particles/particle_effect.h"

namespace motorcade {
namespace {

// How many effects ahead the simulation asks for the next ones' memory.
constexpr std::size_t kFetchAhead = 4;

}  // namespace

void ParticleSimulation::Add(ParticleEffect& effect) {
  if (std::find(effects_.begin(), effects_.end(), &effect) == effects_.end()) {
    effects_.push_back(&effect);
  }
}

void ParticleSimulation::Remove(ParticleEffect& effect) {
  std::erase(effects_, &effect);
}

void ParticleSimulation::OnEndOfFrame(float dt) {
  // Destruction is deferred, so no effect leaves the list while it is walked. A crowd's burst
  // effects lie far apart in memory, each with its particles apart again: each effect is asked
  // for a few effects ahead and its particles, once the effect has arrived, half as far.
  const std::size_t count = effects_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kFetchAhead < count) effects_[i + kFetchAhead]->FetchSelf();
    if (i + kFetchAhead / 2 < count) effects_[i + kFetchAhead / 2]->FetchParticles();
    effects_[i]->Simulate(dt);
  }
  for (ParticleEffect* e : effects_) e->ApplyStopAction();
}

}  // namespace motorcade
