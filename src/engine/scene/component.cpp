/*
 * Reaches the engine, activation and sequences through the object's scene, so a component must be
 * attached first.
 */
#include "engine/scene/component.h"

#include "engine/scene/scene.h"

namespace motorcade {

Engine& Component::engine() const {
  return scene().engine();
}

// The flag changes before the scene is told; a repeated value stops here.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  scene().UpdateActivation(*this);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
  return scene().scheduler().Start(*this, std::move(sequence));
}

void Component::StopAllSequences() {
  scene().scheduler().StopAll(*this);
}

}  // namespace motorcade
