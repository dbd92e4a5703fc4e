/*
 * Passes the caller's registry to the presentation registrations first, then to the physics ones,
 * adding nothing directly.
 */
#include "engine/engine_components.h"

#include "engine/core/component_registry.h"
#include "engine/physics/register_physics.h"
#include "engine/presentation_components.h"

namespace motorcade {

void RegisterEngineComponents(ComponentRegistry& registry) {
  RegisterPresentationComponents(registry);
  RegisterPhysicsComponents(registry);
}

}  // namespace motorcade
