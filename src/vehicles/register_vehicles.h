#pragma once

namespace motorcade {

class ComponentRegistry;

// Registers the convoy's components (President, Guard, Health, Wheel, GuardPos, GuardManager,
// GuardArea) for scene files.
void RegisterVehiclesComponents(ComponentRegistry& registry);

}  // namespace motorcade
