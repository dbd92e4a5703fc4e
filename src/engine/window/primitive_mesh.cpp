#include "engine/window/primitive_mesh.h"

#include <cmath>
#include <numbers>

namespace motorcade {
namespace {

constexpr int kSegments = 24;  // around the vertical axis
constexpr int kArcSteps = 8;   // per quarter circle of a sphere or capsule end

// A point of a profile turned about the y axis: distance from the axis, height, and the normal
// in the same (outward, up) plane.
struct ProfilePoint {
  float radius;
  float y;
  float normalOut;
  float normalUp;
};

PrimitiveMesh Lathe(const std::vector<ProfilePoint>& profile) {
  PrimitiveMesh mesh;
  for (const auto& p : profile) {
    for (int s = 0; s <= kSegments; ++s) {
      const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
      const float c = std::cos(a);
      const float n = std::sin(a);
      mesh.vertices.push_back(
          {{p.radius * c, p.y, p.radius * n}, {p.normalOut * c, p.normalUp, p.normalOut * n}});
    }
  }
  const uint32_t ring = kSegments + 1;
  for (uint32_t i = 0; i + 1 < profile.size(); ++i) {
    for (uint32_t s = 0; s < kSegments; ++s) {
      const uint32_t a = i * ring + s;
      const uint32_t b = a + ring;
      mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  return mesh;
}

// A half circle of `radius` from the top pole to the bottom pole, with its upper half raised by
// `halfGap` and its lower half lowered by it (a capsule's two ends).
void AddArc(std::vector<ProfilePoint>& profile, float radius, float halfGap) {
  for (int i = 0; i <= 2 * kArcSteps; ++i) {
    const float polar = std::numbers::pi_v<float> * static_cast<float>(i) / (2 * kArcSteps);
    const float out = std::sin(polar);
    const float up = std::cos(polar);
    const float shift = i < kArcSteps ? halfGap : (i > kArcSteps ? -halfGap : 0);
    profile.push_back({radius * out, radius * up + shift, out, up});
    if (i == kArcSteps && halfGap > 0) {
      // The straight side of the capsule: the equator twice, at the top and bottom of the side.
      profile.back().y = halfGap;
      profile.push_back({radius, -halfGap, 1, 0});
    }
  }
}

PrimitiveMesh Box() {
  PrimitiveMesh mesh;
  // Each face: its normal and two axes spanning it.
  const float faces[6][3][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& f : faces) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (int corner = 0; corner < 4; ++corner) {
      const float u = (corner & 1) ? 0.5f : -0.5f;
      const float v = (corner & 2) ? 0.5f : -0.5f;
      PrimitiveMesh::Vertex vertex{};
      for (int k = 0; k < 3; ++k) {
        vertex.position[k] = 0.5f * f[0][k] + u * f[1][k] + v * f[2][k];
        vertex.normal[k] = f[0][k];
      }
      mesh.vertices.push_back(vertex);
    }
    mesh.indices.insert(mesh.indices.end(),
                        {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  }
  return mesh;
}

}  // namespace

PrimitiveMesh BuildPrimitiveMesh(PrimitiveShape shape) {
  std::vector<ProfilePoint> profile;
  switch (shape) {
    case PrimitiveShape::Box:
      return Box();
    case PrimitiveShape::Plane:
      return {{{{-0.5f, 0, -0.5f}, {0, 1, 0}},
               {{0.5f, 0, -0.5f}, {0, 1, 0}},
               {{-0.5f, 0, 0.5f}, {0, 1, 0}},
               {{0.5f, 0, 0.5f}, {0, 1, 0}}},
              {0, 2, 1, 1, 2, 3}};
    case PrimitiveShape::Sphere:
      AddArc(profile, 0.5f, 0);
      break;
    case PrimitiveShape::Capsule:
      AddArc(profile, 0.5f, 0.5f);
      break;
    case PrimitiveShape::Cylinder:
      profile = {{0, 1, 0, 1},     {0.5f, 1, 0, 1},   {0.5f, 1, 1, 0},
                 {0.5f, -1, 1, 0}, {0.5f, -1, 0, -1}, {0, -1, 0, -1}};
      break;
  }
  return Lathe(profile);
}

PrimitiveMesh BuildBeamCone() {
  PrimitiveMesh mesh;
  mesh.vertices.push_back({{0, 0, 0}, {0, 0, -1}});
  for (int s = 0; s <= kSegments; ++s) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
    mesh.vertices.push_back({{std::cos(a), std::sin(a), 1}, {std::cos(a), std::sin(a), 0}});
  }
  for (uint32_t s = 1; s <= kSegments; ++s) mesh.indices.insert(mesh.indices.end(), {0, s, s + 1});
  return mesh;
}

}  // namespace motorcade
