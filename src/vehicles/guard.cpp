#include "vehicles/guard.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void Guard::FindEmptyPos() {}
Sequence Guard::WaitForIt(float /*time*/) {
  co_return;
}
void Guard::OnCreate() {}
void Guard::OnStart() {}
void Guard::OnFrame() {}
void Guard::OnTriggerBegin(Collider& /*other*/) {}
}  // namespace motorcade
