#include "effects/particle_manager.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void ParticleManager::Play(const Ref<ParticleEffect>& /*particle*/, bool /*loop*/) {}
void ParticleManager::Play(const Ref<ParticleEffect>& /*particle*/, bool /*loop*/, Vec3 /*pos*/) {}
void ParticleManager::Stop(const Ref<ParticleEffect>& /*particle*/, bool /*destroy*/) {}
void ParticleManager::OnCreate() {}
}  // namespace motorcade
