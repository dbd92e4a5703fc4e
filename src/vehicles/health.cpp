#include "vehicles/health.h"
// Placeholder bodies: this subsystem is being built; see its issue.
namespace motorcade {
void Health::ShowHealthBar() {}
Sequence Health::HideHealthBar() {
  co_return;
}
void Health::HideForever() {}
void Health::OnStart() {}
}  // namespace motorcade
