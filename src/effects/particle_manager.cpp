#include "effects/particle_manager.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void ParticleManager::Play(const Ref<ParticleEffect>& /*particle*/, bool /*loop*/) {}
void ParticleManager::Play(const Ref<ParticleEffect>& /*particle*/, bool /*loop*/, Vec3 /*pos*/) {}
void ParticleManager::Stop(const Ref<ParticleEffect>& /*particle*/, bool /*destroy*/) {}
GameObject* ParticleManager::CreateAndPlay(const TemplateRef& /*particle*/, GameObject* /*parent*/,
                                           Vec3 /*position*/, bool /*loop*/) {
  return nullptr;
}
GameObject* ParticleManager::CreateAndPlayRandom(const std::vector<TemplateRef>& /*particles*/,
                                                 GameObject* /*parent*/, Vec3 /*position*/,
                                                 bool /*loop*/) {
  return nullptr;
}
Sequence ParticleManager::CreateAndPlay(TemplateRef /*particle*/, Ref<GameObject> /*parent*/,
                                        Vec3 /*position*/, bool /*loop*/, float /*time*/) {
  co_return;
}
void ParticleManager::OnCreate() {}
}  // namespace motorcade
