#pragma once

namespace motorcade {

class ComponentRegistry;

// Registers the level state hub and the touch input (GameManager, InputManager) for scene files.
void RegisterHubComponents(ComponentRegistry& registry);

}  // namespace motorcade
