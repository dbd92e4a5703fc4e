#pragma once

namespace motorcade {

class ComponentRegistry;

// Protestors, their animation hook and the track triggers, with their tuning fields.
void RegisterHazardsComponents(ComponentRegistry& registry);

}  // namespace motorcade
