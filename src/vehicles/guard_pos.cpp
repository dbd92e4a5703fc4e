#include "vehicles/guard_pos.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void GuardPos::OnCreate() {}
}  // namespace motorcade
