#pragma once

#include <cmath>

#include "engine/math/vec.h"

namespace motorcade {

// Unit rotation quaternion. `q * v` rotates the vector v; `a * b` applies b first, then a.
struct Quat {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }

  // Rotation by `degrees` about `axis` (need not be unit length).
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Euler(x, y, z) in degrees: z about the world z axis, then x about world x, then y about
  // world y; as quaternions Ry(y) * Rx(x) * Rz(z).
  static Quat Euler(float x, float y, float z);
  static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

  // Reads the rotation back as Euler angles in the same convention, each in [0, 360):
  // x = asin(-m12), y = atan2(m02, m22), z = atan2(m10, m11).
  [[nodiscard]] Vec3 EulerAngles() const;
  [[nodiscard]] Quat Normalized() const;
  [[nodiscard]] constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
  // For unit quaternions the inverse is the conjugate.
  [[nodiscard]] constexpr Quat Inverse() const { return Conjugate(); }

  friend constexpr bool operator==(Quat, Quat) = default;
};

// Inline: a crowd turns and moves thousands of transforms a frame through these.
inline Quat Quat::Normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return Identity();
  // Already of unit length to the last bit (most turns are): dividing by one changes no bit.
  if (m == 1.0f) return *this;
  return {x / m, y / m, z / m, w / m};
}

[[nodiscard]] inline Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

[[nodiscard]] inline Vec3 operator*(Quat q, Vec3 v) {
  // v' = v + 2w(u x v) + 2 u x (u x v), with u the vector part.
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t = Cross(u, v) * 2.0f;
  return v + t * q.w + Cross(u, t);
}

[[nodiscard]] constexpr float Dot(Quat a, Quat b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Angle between two rotations in degrees; 0 when they are within float noise of each other.
[[nodiscard]] float Angle(Quat a, Quat b);
// Turns `from` towards `to` by at most `maxDegrees`, landing exactly on `to` when within reach.
[[nodiscard]] Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
[[nodiscard]] Quat Lerp(Quat a, Quat b, float t);
// Spherical interpolation along the shorter arc; t is not clamped.
[[nodiscard]] Quat SlerpUnclamped(Quat a, Quat b, float t);
// Rotation whose forward (+z) axis points along `forward` and whose up axis is as close to
// `up` as possible. A zero `forward` gives the identity; a forward parallel to `up` picks a
// stable perpendicular, so the result is never NaN.
[[nodiscard]] Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

}  // namespace motorcade
