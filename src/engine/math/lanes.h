#pragma once

#include "engine/math/vec.h"

namespace motorcade::lanes {

// Four floats worked on at once. Each lane does the operation the scalar formula does, in the
// same order, so a result read back from the lanes is the same bits as the scalar one.
using Float4 = float __attribute__((vector_size(16)));

[[nodiscard]] inline Float4 Splat(float s) {
  return Float4{s, s, s, s};
}
[[nodiscard]] inline Float4 Load(Vec3 v) {
  return Float4{v.x, v.y, v.z, 0.0f};
}
[[nodiscard]] inline Vec3 Store(Float4 v) {
  return {v[0], v[1], v[2]};
}

// Lane by lane what Cross(Vec3, Vec3) computes: y*z' - z*y', z*x' - x*z', x*y' - y*x'.
[[nodiscard]] inline Float4 Cross(Float4 a, Float4 b) {
  const Float4 aYzx = __builtin_shufflevector(a, a, 1, 2, 0, 3);
  const Float4 aZxy = __builtin_shufflevector(a, a, 2, 0, 1, 3);
  const Float4 bYzx = __builtin_shufflevector(b, b, 1, 2, 0, 3);
  const Float4 bZxy = __builtin_shufflevector(b, b, 2, 0, 1, 3);
  return aYzx * bZxy - aZxy * bYzx;
}

}  // namespace motorcade::lanes
