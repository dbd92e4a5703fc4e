#include "hazards/track_triggers.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void Barrier::OnCrash(Collider& /*other*/) {}
void Barrier::OnTriggerBegin(Collider& /*other*/) {}
void Crashable::OnCrash(Collider& /*other*/) {}
void Crashable::OnTriggerBegin(Collider& /*other*/) {}
void Money::OnTriggerBegin(Collider& /*other*/) {}
void FinishTrigger::OnTriggerBegin(Collider& /*other*/) {}
}  // namespace motorcade
