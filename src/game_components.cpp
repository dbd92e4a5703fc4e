#include "game_components.h"

#include "engine/core/component_registry.h"
#include "engine/engine_components.h"

namespace motorcade {

void RegisterAllComponents(ComponentRegistry& registry) { RegisterEngineComponents(registry); }

}  // namespace motorcade
