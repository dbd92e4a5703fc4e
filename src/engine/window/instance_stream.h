#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace motorcade {

// A mesh uploaded once: its vertex array, vertex and index buffers.
struct GpuMesh {
  uint32_t vertexArray = 0;
  uint32_t buffers[2] = {0, 0};  // vertices (position, normal), indices
  int indexCount = 0;
};

// One buffer of per-instance attributes (vec4s at locations 2, 3, ...) drawn over any of a set of
// meshes with glDrawElementsInstanced: each mesh gets a vertex array of its own that reads its
// vertices from the mesh and its instances from this buffer. Needs a current context for its
// whole life.
class InstanceStream {
 public:
  InstanceStream(std::span<const GpuMesh> meshes, int vec4PerInstance);
  ~InstanceStream();
  InstanceStream(const InstanceStream&) = delete;
  InstanceStream& operator=(const InstanceStream&) = delete;

  // Makes the buffer hold `values` (vec4PerInstance * 4 floats per instance), writing only the
  // span that differs from what it held; returns the bytes written.
  std::size_t Upload(std::span<const float> values);
  // Draws `count` instances from `first` over mesh `mesh`: one draw call.
  void Draw(std::size_t mesh, std::size_t first, std::size_t count);

 private:
  void PointAt(std::size_t mesh, std::size_t first);

  std::vector<GpuMesh> meshes_;
  std::vector<uint32_t> arrays_;          // a vertex array per mesh
  std::vector<std::size_t> pointedAt_;    // the first instance each array's attributes read
  int vec4PerInstance_;
  uint32_t buffer_ = 0;
  std::size_t capacityBytes_ = 0;
  std::vector<float> held_;  // what the buffer holds
};

}  // namespace motorcade
