#include "engine/physics/posed_shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace motorcade::physics_detail {
namespace {

constexpr float kMinExtent = 1e-4f;  // the solver's shapes use the same floor

float Component(Vec3 v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

Vec3 Min(Vec3 a, Vec3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Max(Vec3 a, Vec3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Squared distance between segments p0-p1 and q0-q1 (either may be a point), from the closest
// points' parameters clamped to the segments.
float SegmentSegmentDistanceSq(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1) {
  constexpr float kEpsilon = 1e-12f;
  const Vec3 d1 = p1 - p0;
  const Vec3 d2 = q1 - q0;
  const Vec3 r = p0 - q0;
  const float a = Dot(d1, d1);
  const float e = Dot(d2, d2);
  const float f = Dot(d2, r);
  float s = 0;
  float t = 0;
  if (a <= kEpsilon && e <= kEpsilon) return r.SqrMagnitude();
  if (a <= kEpsilon) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = Dot(d1, r);
    if (e <= kEpsilon) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = Dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments (denom 0): any s works; 0 is then corrected through t below.
      s = denom > kEpsilon * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return ((p0 + d1 * s) - (q0 + d2 * t)).SqrMagnitude();
}

// Squared distance from segment p0-p1 to a box. In the box's frame the squared distance from the
// point at parameter t is a convex sum of per-axis terms, each quadratic between the parameters
// where the point crosses a face plane; the least value is at one of those pieces' own minima.
float SegmentBoxDistanceSq(Vec3 p0, Vec3 p1, const PosedShape& box) {
  float a[3];
  float d[3];
  float h[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = Dot(p0 - box.centre, box.axes[i]);
    d[i] = Dot(p1 - box.centre, box.axes[i]) - a[i];
    h[i] = Component(box.half, i);
  }
  const auto distanceSq = [&](float t) {
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
      const float x = std::fabs(a[i] + t * d[i]) - h[i];
      if (x > 0) sum += x * x;
    }
    return sum;
  };

  std::array<float, 8> cuts{};
  int count = 0;
  cuts[count++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (float face : {-h[i], h[i]}) {
      const float t = (face - a[i]) / d[i];
      if (!(t > 0 && t < 1)) continue;
      int k = count++;  // insertion keeps the cuts in order
      for (; cuts[k - 1] > t; --k) cuts[k] = cuts[k - 1];
      cuts[k] = t;
    }
  }
  cuts[count++] = 1;

  float best = std::min(distanceSq(0), distanceSq(1));
  for (int k = 0; k + 1 < count; ++k) {
    const float t0 = cuts[k];
    const float t1 = cuts[k + 1];
    const float mid = 0.5f * (t0 + t1);
    // On this piece each axis outside the box adds (a + t d - face)^2: minimise their sum.
    float quadratic = 0;
    float linear = 0;
    for (int i = 0; i < 3; ++i) {
      const float x = a[i] + mid * d[i];
      if (std::fabs(x) <= h[i]) continue;
      const float offset = a[i] - (x > 0 ? h[i] : -h[i]);
      quadratic += d[i] * d[i];
      linear += d[i] * offset;
    }
    const float t = quadratic > 0 ? std::clamp(-linear / quadratic, t0, t1) : t0;
    best = std::min(best, distanceSq(t));
  }
  return best;
}

// Separating-axis test of two oriented boxes: the 3 + 3 face normals and the 9 edge cross
// products. The small term added to the rotation's magnitudes keeps near-parallel edges, whose
// cross products are almost zero, from reporting a false separation.
bool BoxesOverlap(const PosedShape& a, const PosedShape& b) {
  constexpr float kEpsilon = 1e-6f;
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
    }
  }
  const Vec3 offset = b.centre - a.centre;
  const float t[3] = {Dot(offset, a.axes[0]), Dot(offset, a.axes[1]), Dot(offset, a.axes[2])};
  const float ha[3] = {a.half.x, a.half.y, a.half.z};
  const float hb[3] = {b.half.x, b.half.y, b.half.z};

  for (int i = 0; i < 3; ++i) {
    const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
    if (std::fabs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool IsBox(const PosedShape& s) {
  return s.kind == ColliderShape::Kind::Box;
}

}  // namespace

PosedShape PosedShape::Place(const ColliderShape& shape, Vec3 centre, Quat rotation) {
  PosedShape s;
  s.kind = shape.kind;
  s.centre = centre;
  s.p0 = centre;
  s.p1 = centre;
  constexpr Vec3 kUnit[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      for (int i = 0; i < 3; ++i) s.axes[i] = rotation * kUnit[i];
      s.half = Max(shape.halfExtents, Vec3::One() * kMinExtent);
      break;
    case ColliderShape::Kind::Sphere:
      s.radius = std::max(shape.radius, kMinExtent);
      break;
    case ColliderShape::Kind::Capsule: {
      s.radius = std::max(shape.radius, kMinExtent);
      const float halfCore = 0.5f * std::max(0.0f, shape.height - 2 * s.radius);
      const Vec3 along = (rotation * kUnit[std::clamp(shape.axis, 0, 2)]) * halfCore;
      s.p0 = centre - along;
      s.p1 = centre + along;
      break;
    }
  }
  return s;
}

Aabb PosedShape::Bounds() const {
  if (IsBox(*this)) {
    Vec3 extent;
    for (int i = 0; i < 3; ++i) {
      const Vec3 a = axes[i] * Component(half, i);
      extent += Vec3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
    }
    return {centre - extent, centre + extent};
  }
  const Vec3 grow = Vec3::One() * radius;
  return {Min(p0, p1) - grow, Max(p0, p1) + grow};
}

bool ShapesOverlap(const PosedShape& a, const PosedShape& b) {
  if (IsBox(a) && IsBox(b)) return BoxesOverlap(a, b);
  if (IsBox(a)) return SegmentBoxDistanceSq(b.p0, b.p1, a) <= b.radius * b.radius;
  if (IsBox(b)) return SegmentBoxDistanceSq(a.p0, a.p1, b) <= a.radius * a.radius;
  const float reach = a.radius + b.radius;
  return SegmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1) <= reach * reach;
}

namespace {

// The shape as a box: a sphere or capsule becomes its axis-aligned bounds.
PosedShape AsBox(const PosedShape& s) {
  if (IsBox(s)) return s;
  const Aabb b = s.Bounds();
  PosedShape box;
  box.centre = (b.min + b.max) * 0.5f;
  box.axes[0] = {1, 0, 0};
  box.axes[1] = {0, 1, 0};
  box.axes[2] = {0, 0, 1};
  box.half = (b.max - b.min) * 0.5f;
  return box;
}

// Half the box's extent along the unit vector n.
float Reach(const PosedShape& box, Vec3 n) {
  float r = 0;
  for (int i = 0; i < 3; ++i) r += Component(box.half, i) * std::fabs(Dot(box.axes[i], n));
  return r;
}

}  // namespace

Vec3 HorizontalPushOut(const PosedShape& mover, const PosedShape& solid, Vec3 moved) {
  const PosedShape a = AsBox(mover);
  const PosedShape b = AsBox(solid);
  const Aabb boundsA = a.Bounds();
  const Aabb boundsB = b.Bounds();
  // How far the mover would have to rise or sink to clear the solid.
  const float rise = std::min(boundsB.max.y - boundsA.min.y, boundsA.max.y - boundsB.min.y);
  if (rise <= 0) return {};
  // A solid that reaches the height of the mover's middle is a wall, however deep the mover
  // went into it; one wholly under or over its middle is a floor or a ceiling, which holds it
  // up or down only once rising or sinking would clear it sooner than a sideways move.
  const bool wall = boundsB.min.y <= a.centre.y && a.centre.y <= boundsB.max.y;
  // Separating-axis test over the boxes' horizontal directions: the axis of least overlap is the
  // way out. On an axis along which the mover stood clear before its move, the only way out is
  // back through the face it came in by: a long move past a thin wall's middle does not send it
  // out of the far side.
  const Vec3 between = b.centre - a.centre;
  const Vec3 before = between + moved;  // the solid's centre seen from where the mover was
  float least = std::numeric_limits<float>::max();
  Vec3 out;
  for (const PosedShape* box : {&a, &b}) {
    for (const Vec3& axis : box->axes) {
      const Vec3 flat{axis.x, 0, axis.z};
      const float length = flat.Magnitude();
      if (length < 1e-4f) continue;  // an upright axis
      const Vec3 n = flat * (1 / length);
      const float reach = Reach(a, n) + Reach(b, n);
      const float d = Dot(between, n);
      if (reach - std::fabs(d) <= 0) return {};
      // The move that takes the mover out past the solid's face on the -n side, or the +n side.
      const float outMinus = d - reach;
      const float outPlus = d + reach;
      const float was = Dot(before, n);
      float push = 0;
      if (was >= reach) {
        push = outMinus;  // it came from the -n side
      } else if (was <= -reach) {
        push = outPlus;  // from the +n side
      } else {
        push = d > 0 ? outMinus : outPlus;
      }
      if (std::fabs(push) < least) {
        least = std::fabs(push);
        out = n * push;
      }
    }
  }
  if (least == std::numeric_limits<float>::max() || (!wall && rise <= least)) return {};
  return out;
}

}  // namespace motorcade::physics_detail
