/*
 * Gathers the registration functions of the engine and the game modules into two calls, one
 * filling the component registry and the other the asset registry.
 */
#include "game_components.h"

#include "analytics/register_analytics.h"
#include "effects/register_effects.h"
#include "economy/register_economy.h"
#include "engine/content/asset_registry.h"
#include "engine/core/component_registry.h"
#include "engine/engine_assets.h"
#include "engine/engine_components.h"
#include "flow/register_hub.h"
#include "flow/register_progression.h"
#include "hazards/register_hazards.h"
#include "hud/register_hud.h"
#include "services/register_services.h"
#include "vehicles/register_vehicles.h"

namespace motorcade {

void RegisterAllComponents(ComponentRegistry& registry) {
  // The engine's components go in before those of the game, an order the header promises.
  RegisterEngineComponents(registry);
  RegisterServicesComponents(registry);
  RegisterHubComponents(registry);
  RegisterVehiclesComponents(registry);
  RegisterEffectsComponents(registry);
  RegisterAnalyticsComponents(registry);
  RegisterHazardsComponents(registry);
  RegisterProgressionComponents(registry);
  RegisterHudComponents(registry);
}

void RegisterAllAssets(AssetRegistry& assets) {
  RegisterEngineAssets(assets);
  // Economy adds an asset kind here and has no call in the component list above.
  RegisterEconomyAssets(assets);
}

}  // namespace motorcade
