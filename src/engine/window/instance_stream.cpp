/*
 * Keeps a copy of the instance buffer's contents in held_, so that Upload can compare new values
 * with it and send only the part that differs. Draw then selects a mesh's vertex array, lets
 * PointAt move its instance attributes to the first instance wanted, and issues the call. Upload
 * has to come before the Draw calls that read its values, and `first` counts instances, not
 * floats.
 */
#include "engine/window/instance_stream.h"

#include <algorithm>

#include "engine/window/gl.h"

namespace motorcade {
namespace {

constexpr GLuint kFirstInstanceLocation = 2;  // 0 and 1: the mesh's position and normal
// No real first instance equals this, so the first PointAt of each array sets its pointers.
constexpr std::size_t kNotPointed = SIZE_MAX;

}  // namespace

// The instance attributes are only enabled here; where they read from is left to PointAt, at the
// first Draw of each mesh.
InstanceStream::InstanceStream(std::span<const GpuMesh> meshes, int vec4PerInstance)
    : meshes_(meshes.begin(), meshes.end()),
      arrays_(meshes.size(), 0),
      pointedAt_(meshes.size(), kNotPointed),
      vec4PerInstance_(vec4PerInstance) {
  glGenBuffers(1, &buffer_);
  glGenVertexArrays(static_cast<GLsizei>(arrays_.size()), arrays_.data());
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    glBindVertexArray(arrays_[i]);
    glBindBuffer(GL_ARRAY_BUFFER, meshes_[i].buffers[0]);
    // The index buffer binding is stored in the vertex array, so it has to be made while that
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshes_[i].buffers[1]);
    const GLsizei stride = 6 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    for (int a = 0; a < vec4PerInstance_; ++a) {
      const GLuint location = kFirstInstanceLocation + static_cast<GLuint>(a);
      glEnableVertexAttribArray(location);
      // Moves on once per instance instead of once per vertex.
      glVertexAttribDivisor(location, 1);
    }
  }
  glBindVertexArray(0);
}

InstanceStream::~InstanceStream() {
  glDeleteVertexArrays(static_cast<GLsizei>(arrays_.size()), arrays_.data());
  glDeleteBuffers(1, &buffer_);
}

std::size_t InstanceStream::Upload(std::span<const float> values) {
  const std::size_t bytes = values.size() * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (bytes > capacityBytes_) {
    // Room for twice as many, so a growing scene seldom reallocates; the vertex arrays keep
    // reading this buffer by name.
    capacityBytes_ = std::max<std::size_t>(bytes * 2, 4096);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacityBytes_), nullptr,
                 GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), values.data());
    held_.assign(values.begin(), values.end());
    return bytes;
  }
  // Only the span between the first and the last value that changed.
  const std::size_t common = std::min(values.size(), held_.size());
  std::size_t first = 0;
  while (first < common && values[first] == held_[first]) ++first;
  std::size_t end = values.size();
  // The tails line up only when both sizes are equal. With 1 2 3 4 held, 1 9 3 4 gives first = 1
  // and end = 2, so 4 bytes are written; after a change of size the write runs to the end.
  if (end == held_.size()) {
    while (end > first && values[end - 1] == held_[end - 1]) --end;
  }
  held_.assign(values.begin(), values.end());
  if (end <= first) return 0;
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(float)),
                  static_cast<GLsizeiptr>((end - first) * sizeof(float)), values.data() + first);
  return (end - first) * sizeof(float);
}

// Needs the mesh's vertex array bound, because glVertexAttribPointer records into the bound array;
// Draw binds it just before. The remembered start saves the calls when the range begins where it
// did last time.
void InstanceStream::PointAt(std::size_t mesh, std::size_t first) {
  if (pointedAt_[mesh] == first) return;
  pointedAt_[mesh] = first;
  // Without a base-instance draw (not in OpenGL ES 3.0), a range that starts further on is
  // reached by pointing the instance attributes further into the buffer.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = static_cast<GLsizei>(vec4PerInstance_ * 4 * sizeof(float));
  for (int a = 0; a < vec4PerInstance_; ++a) {
    // With 8 vec4s per instance the stride is 128 bytes, so attribute 2 of instance 3 starts at 3
    // * 128 + 32 = 416.
    const std::size_t offset =
        first * static_cast<std::size_t>(stride) + static_cast<std::size_t>(a) * 4 * sizeof(float);
    glVertexAttribPointer(kFirstInstanceLocation + static_cast<GLuint>(a), 4, GL_FLOAT, GL_FALSE,
                          stride, reinterpret_cast<const void*>(offset));
  }
}

void InstanceStream::Draw(std::size_t mesh, std::size_t first, std::size_t count) {
  if (count == 0) return;
  glBindVertexArray(arrays_[mesh]);
  PointAt(mesh, first);
  glDrawElementsInstanced(GL_TRIANGLES, meshes_[mesh].indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
}

}  // namespace motorcade
