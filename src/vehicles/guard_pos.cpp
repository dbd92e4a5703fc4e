/*
 * Records the slot's world position once, at creation.
 */
#include "vehicles/guard_pos.h"

namespace motorcade {

void GuardPos::OnCreate() {
  pos = transform().position();
}

}  // namespace motorcade
