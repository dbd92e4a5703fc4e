#pragma once

namespace motorcade {

class ComponentRegistry;

// Colliders and rigid bodies with their tuning fields.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace motorcade
