#include "vehicles/president.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
Sequence President::FinishAnimation() {
  co_return;
}
void President::SetHealthBarWidth() {}
void President::OnCreate() {}
void President::OnStart() {}
void President::OnFrame() {}
void President::OnTriggerBegin(Collider& /*other*/) {}
void President::Wreck() {}
}  // namespace motorcade
