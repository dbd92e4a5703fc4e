#pragma once

#include <array>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/render/mesh_renderer.h"

namespace motorcade {

struct CameraView;

// What one drawn shape hands the lit shader, as eight vec4 attributes of its instance: the rows
// of its pose (scale, rotation, position), the rows of the matrix that turns its normals (the
// first row's w carries the height of the object's top, where the window pattern stops), its
// colour, and its emission with the pattern's number in w.
struct ShapeInstance {
  static constexpr int kVec4Count = 8;
  std::array<float, 4 * kVec4Count> values{};

  friend bool operator==(const ShapeInstance&, const ShapeInstance&) = default;
};

// A sphere around everything a shape covers, whatever its rotation.
struct BoundingSphere {
  Vec3 center;
  float radius = 0;
};

// The pose of a renderer's object, read once.
struct ShapePose {
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::One();

  [[nodiscard]] static ShapePose Of(const MeshRenderer& renderer);
};

[[nodiscard]] ShapeInstance InstanceOf(const MeshRenderer& renderer, const ShapePose& pose);
[[nodiscard]] BoundingSphere BoundsOf(PrimitiveShape shape, const ShapePose& pose);

// The depths along a camera's view axis that it draws: a sphere wholly behind the near plane
// (behind the camera) or beyond the far plane is out of view.
class ViewDepthRange {
 public:
  explicit ViewDepthRange(const CameraView& view);
  [[nodiscard]] bool Sees(const BoundingSphere& s) const {
    const float depth = Dot(s.center - eye_, forward_);
    return depth + s.radius > near_ && depth - s.radius < far_;
  }
  // The depth of a point in front of the camera, for ordering see-through shapes.
  [[nodiscard]] float DepthOf(Vec3 p) const { return Dot(p - eye_, forward_); }

 private:
  Vec3 eye_;
  Vec3 forward_;
  float near_;
  float far_;
};

}  // namespace motorcade
