#pragma once

namespace motorcade {

class ComponentRegistry;

// Registers every game component with its tuning fields (and the engine's, first).
void RegisterAllComponents(ComponentRegistry& registry);

}  // namespace motorcade
