#include "game_components.h"

#include "engine/core/component_registry.h"
#include "engine/engine_components.h"
#include "flow/register_hub.h"
#include "services/register_services.h"
#include "vehicles/register_vehicles.h"

namespace motorcade {

void RegisterAllComponents(ComponentRegistry& registry) {
  RegisterEngineComponents(registry);
  RegisterServicesComponents(registry);
  RegisterHubComponents(registry);
  RegisterVehiclesComponents(registry);
}

}  // namespace motorcade
