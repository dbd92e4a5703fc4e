#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace motorcade {

// Triangles of one unit primitive, sized as MeshRenderer documents them.
struct PrimitiveMesh {
  struct Vertex {
    float position[3];
    float normal[3];
  };
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

[[nodiscard]] PrimitiveMesh BuildPrimitiveMesh(PrimitiveShape shape);
// An open cone with its apex at the origin, opening along +z to radius 1 at z = 1 (a light's
// beam, scaled to its length and width).
[[nodiscard]] PrimitiveMesh BuildBeamCone();

}  // namespace motorcade
