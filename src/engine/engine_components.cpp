#include "engine/engine_components.h"

#include "engine/core/component_registry.h"

namespace motorcade {

void RegisterEngineComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace motorcade
