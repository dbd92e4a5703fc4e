/*
 * Makes SdkManager creatable by name from content, with its elapsed time as a settable field.
 */
#include "analytics/register_analytics.h"

#include "analytics/sdk_manager.h"
#include "engine/core/component_registry.h"

namespace motorcade {

void RegisterAnalyticsComponents(ComponentRegistry& registry) {
  registry.Add<SdkManager>("SdkManager").Field("time", &SdkManager::time);
}

}  // namespace motorcade
