#include "engine/math/quat.h"

#include <algorithm>
#include <cmath>

#include "engine/math/angles.h"

namespace motorcade {
namespace {

// Brings an angle into [0, 360), so -30 becomes 330.
float WrapDegrees(float deg) {
  float r = Repeat(deg, 360.0f);
  return r;
}

// Quaternion from an orthonormal basis given as the columns of a rotation matrix.
Quat FromBasis(Vec3 c0, Vec3 c1, Vec3 c2) {
  const float m00 = c0.x, m10 = c0.y, m20 = c0.z;
  const float m01 = c1.x, m11 = c1.y, m21 = c1.z;
  const float m02 = c2.x, m12 = c2.y, m22 = c2.z;
  Quat q;
  float trace = m00 + m11 + m22;
  // Each branch divides by four times the component it takes from the diagonal, so the choice
  // keeps that component well away from zero. A half turn about y has diagonal (-1, 1, -1) and
  // trace -1: the third branch gets s = 4 and y = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

// Facing `forward` with the world's up kept up: a turn about the vertical (the heading) after a
// tilt about the object's own x (the pitch), each built from its half angle, so that only the
// horizontal and full lengths and the product's length are square roots. Built this way rather
// than through a basis (FromBasis, above) because every running protestor and every steering
// car asks for it every frame; the two agree to a few units in the last place.
Quat UprightLookRotation(Vec3 forward, float horizontal2, float length2) {
  const float horizontal = std::sqrt(horizontal2);
  const float length = std::sqrt(length2);
  // The heading's half turn, (0, sin h, 0, 1 + cos h) scaled by the horizontal length: facing
  // away from +z it is taken from its other form, (0, 1 - cos h, 0, sin h), which keeps its
  // precision where 1 + cos h would cancel.
  const bool ahead = forward.z >= 0.0f;
  const float a = ahead ? forward.x : horizontal - forward.z;
  const float b = ahead ? horizontal + forward.z : forward.x;
  // The pitch's half turn about x, (sin p, 0, 0, 1 + cos p) scaled by the length.
  const float c = -forward.y;
  const float d = length + horizontal;
  return Quat{b * c, a * d, -(a * c), b * d}.Normalized();
}

}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  if (n == Vec3::Zero()) return Identity();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float x, float y, float z) {
  Quat qx = AngleAxis(x, Vec3::Right());
  Quat qy = AngleAxis(y, Vec3::Up());
  Quat qz = AngleAxis(z, Vec3::Forward());
  // EulerAngles extracts its angles for this same product order, so the two must change together.
  return qy * qx * qz;
}

Vec3 Quat::EulerAngles() const {
  Quat q = Normalized();
  const float m12 = 2.0f * (q.y * q.z - q.x * q.w);
  const float m02 = 2.0f * (q.x * q.z + q.y * q.w);
  const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  const float m10 = 2.0f * (q.x * q.y + q.z * q.w);
  const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  // Rounding can push the sine just past 1, where asin would give NaN.
  float ex = std::asin(std::clamp(-m12, -1.0f, 1.0f)) * kRadToDeg;
  float ey, ez;
  if (std::abs(m12) < 0.99999f) {
    ey = std::atan2(m02, m22) * kRadToDeg;
    ez = std::atan2(m10, m11) * kRadToDeg;
  } else {
    // Gimbal lock (pitch of +-90): the heading and roll share one axis; put it all in y.
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m20 = 2.0f * (q.x * q.z - q.y * q.w);
    ey = std::atan2(-m20, m00) * kRadToDeg;
    ez = 0.0f;
  }
  return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

float Angle(Quat a, Quat b) {
  float d = std::abs(Dot(a, b));
  // Rotations closer than about 0.16 degrees count as equal; RotateTowards then returns its target
  // instead of dividing by zero.
  if (d > 0.999999f) return 0.0f;
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations make sin(theta) vanish, so blend linearly instead of dividing by it.
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
           a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  float theta = std::acos(std::min(d, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f || maxDegrees >= angle) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3; a negative limit stays at `from`.
  return SlerpUnclamped(from, to, std::max(0.0f, maxDegrees) / angle);
}

Quat Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
         a.w + (b.w - a.w) * t};
  return r.Normalized();
}


Quat LookRotation(Vec3 forward, Vec3 up) {
  if (up == Vec3::Up()) {
    const float horizontal2 = forward.x * forward.x + forward.z * forward.z;
    const float length2 = horizontal2 + forward.y * forward.y;
    // Too short to face anything, or facing along up: the basis below settles those.
    if (length2 > 1e-10f && horizontal2 > 1e-10f * length2) {
      return UprightLookRotation(forward, horizontal2, length2);
    }
  }
  Vec3 f = forward.Normalized();
  if (f == Vec3::Zero()) return Quat::Identity();
  Vec3 right = Cross(up, f);
  if (right.SqrMagnitude() < 1e-10f) {
    // Looking straight along `up`: any perpendicular works; take the one nearest world x.
    right = Cross(Vec3::Forward(), f);
    if (right.SqrMagnitude() < 1e-10f) right = Vec3::Right();
  }
  right = right.Normalized();
  Vec3 realUp = Cross(f, right);
  return FromBasis(right, realUp, f);
}

}  // namespace motorcade
