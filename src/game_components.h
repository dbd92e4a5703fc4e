#pragma once

namespace motorcade {

class AssetRegistry;
class ComponentRegistry;

// Registers every game component with its tuning fields (and the engine's, first).
void RegisterAllComponents(ComponentRegistry& registry);
// Registers every asset kind of the engine and the game with its file reader.
void RegisterAllAssets(AssetRegistry& assets);

}  // namespace motorcade
