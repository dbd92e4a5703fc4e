#include "game_components.h"

#include "engine/core/component_registry.h"
#include "engine/engine_components.h"
#include "hud/register_hud.h"
#include "services/register_services.h"

namespace motorcade {

void RegisterAllComponents(ComponentRegistry& registry) {
  RegisterEngineComponents(registry);
  RegisterServicesComponents(registry);
  RegisterHudComponents(registry);
}

}  // namespace motorcade
