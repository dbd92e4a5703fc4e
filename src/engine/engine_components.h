#pragma once

namespace motorcade {

class ComponentRegistry;

// Registers every engine component (physics, presentation, audio, ...) with its tuning fields.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace motorcade
