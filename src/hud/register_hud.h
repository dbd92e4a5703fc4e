#pragma once

namespace motorcade {

class ComponentRegistry;

// The HUD and the achievement toasts, with their authored fields.
void RegisterHudComponents(ComponentRegistry& registry);

}  // namespace motorcade
