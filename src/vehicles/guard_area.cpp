#include "vehicles/guard_area.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
Sequence GuardArea::SetActiveGuard(float /*time*/) {
  co_return;
}
void GuardArea::SetActiveGuard() {}
void GuardArea::OnStart() {}
void GuardArea::OnTriggerBegin(Collider& /*other*/) {}
}  // namespace motorcade
