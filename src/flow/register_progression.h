#pragma once

namespace motorcade {

class ComponentRegistry;

// The scene-load actions of the menus (OpenScene) with their fields and bindable operations.
void RegisterProgressionComponents(ComponentRegistry& registry);

}  // namespace motorcade
