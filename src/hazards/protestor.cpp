#include "hazards/protestor.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void Protestor::GoPresident() {}
void Protestor::ToggleRagdoll(bool /*state*/) {}
void Protestor::StopRunning() {}
void Protestor::Jump() {}
void Protestor::Attack() {}
void Protestor::StopAttack() {}
void Protestor::OnStart() {}
void Protestor::OnFrame() {}
void AnimationTriggerManager::OnStateExit(Animator& /*animator*/) {}
}  // namespace motorcade
