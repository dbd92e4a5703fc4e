#pragma once

#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace motorcade {

// Turns `current` towards the look rotation of `direction` (world up) by at most `maxDegrees`.
// A car standing on its target has no direction to look along and keeps its heading.
[[nodiscard]] inline Quat TurnTowards(Quat current, Vec3 direction, float maxDegrees) {
  if (direction.Normalized() == Vec3::Zero()) return current;
  return RotateTowards(current, LookRotation(direction), maxDegrees);
}

}  // namespace motorcade
