#pragma once

namespace motorcade {

class AssetRegistry;

// Registers the engine's asset kinds: audio clips and materials.
void RegisterEngineAssets(AssetRegistry& assets);

}  // namespace motorcade
