#include "engine/window/view_math.h"

#include <cmath>
#include <numbers>

namespace motorcade {

Mat4 Mat4::Pose(Vec3 position, Quat rotation, Vec3 scale) {
  const Vec3 axes[3] = {rotation * Vec3{scale.x, 0, 0}, rotation * Vec3{0, scale.y, 0},
                        rotation * Vec3{0, 0, scale.z}};
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    r.m[c * 4 + 0] = axes[c].x;
    r.m[c * 4 + 1] = axes[c].y;
    r.m[c * 4 + 2] = axes[c].z;
    r.m[c * 4 + 3] = 0;
  }
  r.m[12] = position.x;
  r.m[13] = position.y;
  r.m[14] = position.z;
  return r;
}

Mat4 Mat4::Perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip) {
  // Camera space looks along +z; clip w is the depth in front of the camera, and the near and
  // far planes map to OpenGL's -1 and 1.
  const float f = 1.0f / std::tan(verticalFovDegrees * std::numbers::pi_v<float> / 360.0f);
  Mat4 r;
  r.m = {};
  r.m[0] = f / aspect;
  r.m[5] = f;
  r.m[10] = (farClip + nearClip) / (farClip - nearClip);
  r.m[11] = 1;
  r.m[14] = -2 * farClip * nearClip / (farClip - nearClip);
  return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[c * 4 + k];
      r.m[c * 4 + row] = sum;
    }
  }
  return r;
}

std::array<float, 4> Mat4::Apply(Vec3 p) const {
  std::array<float, 4> r{};
  for (int row = 0; row < 4; ++row)
    r[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
  return r;
}

Mat4 CameraView::View() const {
  // The inverse of the camera's pose (it has no scale): rotate back, then move back.
  const Quat back = rotation.Inverse();
  Mat4 r = Mat4::Pose({}, back);
  const Vec3 t = back * position;
  r.m[12] = -t.x;
  r.m[13] = -t.y;
  r.m[14] = -t.z;
  return r;
}

Mat4 CameraView::Projection() const {
  const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
  return Mat4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

std::optional<Vec2> CameraView::WorldToScreen(Vec3 world) const {
  const auto clip = ViewProjection().Apply(world);
  if (clip[3] <= 1e-6f) return std::nullopt;
  return Vec2{(clip[0] / clip[3] * 0.5f + 0.5f) * screenSize.x,
              (clip[1] / clip[3] * 0.5f + 0.5f) * screenSize.y};
}

}  // namespace motorcade
