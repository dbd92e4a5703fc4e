/*
 * Starts and stops particle effects in two ways. Play and Stop work on an effect that already
 * exists in the scene, switching its object on and setting its loop flag and stop action. The
 * CreateAndPlay family works on templates and ends in Spawn, which clones, activates, places and
 * plays in that order, so a bad template is handled in one place. The random variant only draws an
 * element and hands it on, while the timed variant is a sequence that waits before it spawns.
 */
#include "effects/particle_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/particles/particle_effect.h"
#include "engine/scene/scene.h"

namespace motorcade {

void ParticleManager::OnCreate() {
  // The first manager created takes the shared slot, and one created while that slot is filled
  // leaves it alone.
  if (!instance) instance = this;
}

// Sets the stop action to Destroy on each call, so an effect placed in the scene serves for one
// run unless Stop changes the action first.
void ParticleManager::Play(const Ref<ParticleEffect>& particle, bool loop) {
  ParticleEffect* effect = particle.get();
  if (effect == nullptr) return;
  effect->gameObject().SetActive(true);
  effect->looping = loop;
  effect->stopAction = ParticleStopAction::Destroy;
  effect->Play();
}

void ParticleManager::Play(const Ref<ParticleEffect>& particle, bool loop, Vec3 pos) {
  ParticleEffect* effect = particle.get();
  if (effect == nullptr) return;
  effect->gameObject().SetActive(true);
  // The position is set before Play, so that emission begins at `pos` and not where the object
  // stood before.
  effect->transform().SetPosition(pos);
  effect->looping = loop;
  effect->stopAction = ParticleStopAction::Destroy;
  effect->Play();
}

void ParticleManager::Stop(const Ref<ParticleEffect>& particle, bool destroy) {
  ParticleEffect* effect = particle.get();
  if (effect == nullptr) return;
  // Replaces the Destroy that Play set. With `destroy` false the object outlives its last particle
  // and can be played again.
  effect->stopAction = destroy ? ParticleStopAction::Destroy : ParticleStopAction::None;
  effect->Stop();
}

ParticleEffect* ParticleManager::Spawn(Scene& scene, const Template& particle, GameObject* parent,
                                       Vec3 position, bool loop, bool destroyWhenDone) {
  // `motorcade check` refuses such a template in the content; one built otherwise (or a tree
  // built by code, which cannot tell beforehand) leaves nothing behind.
  const auto refuse = [&scene, &particle] {
    scene.engine().log().Warning("Particle template \"" + particle.name() +
                                 "\" has no particle effect on its root: nothing played");
    return nullptr;
  };
  // Tested on the template itself, so a refusal here happens before any clone exists.
  if (particle.RootCarries<ParticleEffect>() == false) return refuse();
  GameObject& clone =
      scene.Instantiate(particle, parent != nullptr ? &parent->transform() : nullptr);
  auto* effect = clone.GetComponent<ParticleEffect>();
  if (effect == nullptr) {
    // The clone is switched off as well as destroyed, so it is inactive from this point on.
    clone.SetActive(false);
    scene.Destroy(clone);
    return refuse();
  }
  clone.SetActive(true);
  clone.transform().SetPosition(position);
  effect->looping = loop;
  if (destroyWhenDone) effect->stopAction = ParticleStopAction::Destroy;
  effect->Play();
  return effect;
}

Ref<GameObject> ParticleManager::CreateAndPlay(const TemplateRef& particle, GameObject* parent,
                                               Vec3 position, bool loop) {
  if (!particle) return nullptr;
  ParticleEffect* effect = Spawn(scene(), *particle, parent, position, loop, false);
  return effect != nullptr ? &effect->gameObject() : nullptr;
}

Ref<GameObject> ParticleManager::CreateAndPlayRandom(const std::vector<TemplateRef>& particles,
                                                     GameObject* parent, Vec3 position, bool loop) {
  DebugLog& log = engine().log();
  if (particles.empty()) {
    // No element to draw: reported like a missing one instead of indexing an empty list.
    log.Warning("Particle list is empty. Element: none");
    return nullptr;
  }
  // The draw indexes the list without a further check, so it has to stay below size(). The empty
  // list, which has no such index, has returned above.
  const int index = engine().random().Range(0, static_cast<int>(particles.size()));
  const TemplateRef& particle = particles[static_cast<std::size_t>(index)];
  if (!particle) {
    log.Warning("Particle list element is null. Element: " + std::to_string(index));
    return nullptr;
  }
  return CreateAndPlay(particle, parent, position, loop);
}

Sequence ParticleManager::CreateAndPlay(TemplateRef particle, Ref<GameObject> parent, Vec3 position,
                                        bool loop, float time) {
  // The parameters are taken by value because a coroutine keeps its own copies across the wait,
  // when the caller's variables may no longer exist.
  co_await WaitSeconds{time};
  if (!particle) co_return;
  // The manager may be gone by now; the clone goes into the scene that runs the sequence.
  GameObject* under = parent.get();
  Spawn(under != nullptr ? under->scene() : Engine::Current().scene(), *particle, under, position,
        loop, true);
}

}  // namespace motorcade
