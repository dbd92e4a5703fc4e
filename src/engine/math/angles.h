#pragma once

#include <algorithm>
#include <cmath>

namespace motorcade {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 57.29578f;

[[nodiscard]] inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Wraps `t` into [0, length).
[[nodiscard]] inline float Repeat(float t, float length) {
  float r = t - std::floor(t / length) * length;
  return r >= length ? 0.0f : r;
}

// Shortest signed difference from angle `current` to angle `target`, in degrees, in (-180, 180].
[[nodiscard]] inline float DeltaAngle(float current, float target) {
  float r = Repeat(target - current, 360.0f);
  if (r > 180.0f) r -= 360.0f;
  return r;
}

}  // namespace motorcade
