#pragma once

namespace motorcade {

class ComponentRegistry;

// Registers the camera rig, the particle manager, the lights, the siren and the event sounds for
// scene files.
void RegisterEffectsComponents(ComponentRegistry& registry);

}  // namespace motorcade
