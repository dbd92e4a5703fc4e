#pragma once

namespace motorcade {

class ComponentRegistry;

// Registers the widgets, the event system, clip players, state machines, particle effects,
// audio sources, lights, cameras and shapes with their tuning fields.
void RegisterPresentationComponents(ComponentRegistry& registry);

}  // namespace motorcade
