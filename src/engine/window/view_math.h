#pragma once

#include <array>
#include <optional>

#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace motorcade {

// A 4x4 matrix in OpenGL's column-major order: m[column * 4 + row].
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // Position, rotation and scale applied in the order scale, rotate, move.
  static Mat4 Pose(Vec3 position, Quat rotation, Vec3 scale = Vec3::One());
  // The engine's camera space (x right, y up, z forward) to OpenGL clip space.
  static Mat4 Perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip);

  friend Mat4 operator*(const Mat4& a, const Mat4& b);
  // Transforms (p, 1) and returns x, y, z, w.
  [[nodiscard]] std::array<float, 4> Apply(Vec3 p) const;
};

// Where a camera looks from and how it projects, for one screen size.
struct CameraView {
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  Vec2 screenSize{1, 1};  // pixels

  [[nodiscard]] Mat4 View() const;
  [[nodiscard]] Mat4 Projection() const;
  [[nodiscard]] Mat4 ViewProjection() const { return Projection() * View(); }
  // The screen pixel (origin bottom left) a world point lands on, or nothing when it is behind
  // the camera.
  [[nodiscard]] std::optional<Vec2> WorldToScreen(Vec3 world) const;
};

}  // namespace motorcade
