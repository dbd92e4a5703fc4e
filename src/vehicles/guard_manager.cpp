#include "vehicles/guard_manager.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void GuardManager::PlaceGuards(Guard& /*guard*/) {}
void GuardManager::FindPositionsForGuards() {}
void GuardManager::SetBarWidths() {}
int GuardManager::GetNumFromString(std::string_view /*str*/) {
  return 0;
}
}  // namespace motorcade
