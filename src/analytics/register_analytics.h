#pragma once

namespace motorcade {

class ComponentRegistry;

// Registers the level analytics reporter (SdkManager) for scene files.
void RegisterAnalyticsComponents(ComponentRegistry& registry);

}  // namespace motorcade
