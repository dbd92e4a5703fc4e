#pragma once

#include <vector>

#include "engine/engine_types.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace motorcade {

// The one place that starts particle effects: in place, or as clones of templates.
class ParticleManager : public Component {
 public:
  static inline Ref<ParticleManager> instance;

  TemplateRef crashSmoke;             // smoke cloned onto a hit car
  Ref<ParticleEffect> PS_Confetti_1;  // confetti of a won level, played in place
  Ref<ParticleEffect> PS_Confetti_2;
  std::vector<TemplateRef> PSList_ProtestorBlood;  // hit effects; one drawn per knock-down

  // Activates `particle` and plays it (children included) with stop action destroy. No effect,
  // nothing happens.
  void Play(const Ref<ParticleEffect>& particle, bool loop);
  // The same, placed at the world position `pos` first.
  void Play(const Ref<ParticleEffect>& particle, bool loop, Vec3 pos);
  // Ends the emission; with `destroy` the object goes once its last particle has died.
  void Stop(const Ref<ParticleEffect>& particle, bool destroy);
  // Clones `particle` under `parent` (nullptr: the scene root), moves the clone to the world
  // `position` and plays it; the clone keeps the template's stop action. Returns the clone, which
  // may destroy itself when it has played. A template whose root carries no particle effect
  // creates nothing (a warning says so) and returns none.
  Ref<GameObject> CreateAndPlay(const TemplateRef& particle, GameObject* parent, Vec3 position,
                                bool loop);
  // CreateAndPlay on an element drawn at random; a missing element is logged as a warning.
  Ref<GameObject> CreateAndPlayRandom(const std::vector<TemplateRef>& particles, GameObject* parent,
                                      Vec3 position, bool loop);
  // After `time` seconds, clones `particle` under `parent` (the scene root when it is gone) with
  // stop action destroy and plays it. For the caller to start on any of its components.
  Sequence CreateAndPlay(TemplateRef particle, Ref<GameObject> parent, Vec3 position, bool loop,
                         float time);

 protected:
  void OnCreate() override;

 private:
  // Clone, activate, place and play; `destroyWhenDone` overrides the template's stop action.
  static ParticleEffect* Spawn(Scene& scene, const Template& particle, GameObject* parent,
                               Vec3 position, bool loop, bool destroyWhenDone);
};

}  // namespace motorcade
