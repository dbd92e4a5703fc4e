#pragma once

namespace motorcade {

class ComponentRegistry;

// Registers the camera rig, the particle manager, the lights and the siren for scene files.
void RegisterEffectsComponents(ComponentRegistry& registry);

}  // namespace motorcade
