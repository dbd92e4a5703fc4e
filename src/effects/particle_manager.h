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

  void Play(const Ref<ParticleEffect>& particle, bool loop);
  void Play(const Ref<ParticleEffect>& particle, bool loop, Vec3 pos);
  void Stop(const Ref<ParticleEffect>& particle, bool destroy);
  GameObject* CreateAndPlay(const TemplateRef& particle, GameObject* parent, Vec3 position,
                            bool loop);
  GameObject* CreateAndPlayRandom(const std::vector<TemplateRef>& particles, GameObject* parent,
                                  Vec3 position, bool loop);
  Sequence CreateAndPlay(TemplateRef particle, Ref<GameObject> parent, Vec3 position, bool loop,
                         float time);

 protected:
  void OnCreate() override;
};

}  // namespace motorcade
