/*
 * Gives ServicesBinder its scene-file name; the type has no fields to list.
 */
#include "services/register_services.h"

#include "engine/core/component_registry.h"
#include "services/services_binder.h"

namespace motorcade {

void RegisterServicesComponents(ComponentRegistry& registry) {
  registry.Add<ServicesBinder>("ServicesBinder");
}

}  // namespace motorcade
