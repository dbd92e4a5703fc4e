#include "engine/particles/particle_simulation.h"

#include <algorithm>

#include "engine/particles/particle_effect.h"

namespace motorcade {

void ParticleSimulation::Add(ParticleEffect& effect) {
  if (std::find(effects_.begin(), effects_.end(), &effect) == effects_.end()) {
    effects_.push_back(&effect);
  }
}

void ParticleSimulation::Remove(ParticleEffect& effect) {
  std::erase(effects_, &effect);
}

void ParticleSimulation::OnEndOfFrame(float dt) {
  // Destruction is deferred, so no effect leaves the list while it is walked.
  for (ParticleEffect* e : effects_) e->Simulate(dt);
  for (ParticleEffect* e : effects_) e->ApplyStopAction();
}

}  // namespace motorcade
