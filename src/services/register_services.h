#pragma once

namespace motorcade {

class ComponentRegistry;

// Registers the service registry's components (ServicesBinder) for scene files.
void RegisterServicesComponents(ComponentRegistry& registry);

}  // namespace motorcade
