/*
 * Packs a shape's pose, colour and emission into the flat float array of one instance, and bounds
 * the same pose with a sphere for the view-depth test. The pose is passed in, so one reading of
 * the transform can serve both results. Nothing is kept between calls.
 */
#include "engine/window/shape_instance.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/scene/transform.h"
#include "engine/window/view_math.h"

namespace motorcade {
namespace {

// A scale within 1e-6 of zero gives 1, so a flattened axis puts no infinity into the normal
// matrix.
float SafeInverse(float v) {
  return std::abs(v) > 1e-6f ? 1.0f / v : 1.0f;
}

float Clamp1(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Half the unit primitive's extent along each local axis (primitive_mesh.h).
Vec3 UnitHalfExtents(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Capsule:
    case PrimitiveShape::Cylinder:
      return {0.5f, 1.0f, 0.5f};
    case PrimitiveShape::Plane:
      return {0.5f, 0.0f, 0.5f};
    case PrimitiveShape::Box:
    case PrimitiveShape::Sphere:
      break;
  }
  return {0.5f, 0.5f, 0.5f};
}

}  // namespace

ShapePose ShapePose::Of(const MeshRenderer& renderer) {
  const Transform& t = renderer.transform();
  return {t.position(), t.rotation(), t.lossyScale()};
}

ShapeInstance InstanceOf(const MeshRenderer& renderer, const ShapePose& pose) {
  const Mat4 model = Mat4::Pose(pose.position, pose.rotation, pose.scale);
  // Inverse scale keeps normals perpendicular under uneven scaling: with scale (2, 1, 1), a normal
  // along (1, 1, 0) turns to (0.5, 1, 0). Lengths change, so the result is not unit length.
  const Mat4 normals =
      Mat4::Pose({}, pose.rotation,
                 {SafeInverse(pose.scale.x), SafeInverse(pose.scale.y), SafeInverse(pose.scale.z)});
  ShapeInstance out;
  float* v = out.values.data();
  // Rows of the column-major matrices: row i holds m[i], m[4 + i], m[8 + i], m[12 + i].
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) v[row * 4 + column] = model.m[column * 4 + row];
  }
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column)
      v[12 + row * 4 + column] = normals.m[column * 4 + row];
  }
  // Slot 15 is the first normal row's w, which the three-column loop above leaves free.
  v[15] = pose.position.y + 0.5f * std::abs(pose.scale.y);
  const Color c = renderer.drawColor();
  v[24] = Clamp1(c.r);
  v[25] = Clamp1(c.g);
  v[26] = Clamp1(c.b);
  v[27] = Clamp1(c.a);
  if (const auto& material = renderer.sharedMaterial;
      material && material->IsKeywordEnabled(Material::kEmission)) {
    // Unlike the colour, emission is not clamped; without the keyword these slots stay zero.
    v[28] = material->emissionColor.r;
    v[29] = material->emissionColor.g;
    v[30] = material->emissionColor.b;
  }
  v[31] = static_cast<float>(renderer.pattern);
  return out;
}

BoundingSphere BoundsOf(PrimitiveShape shape, const ShapePose& pose) {
  const Vec3 half = UnitHalfExtents(shape);
  const Vec3 s{std::abs(pose.scale.x), std::abs(pose.scale.y), std::abs(pose.scale.z)};
  // The scaled half-diagonal reaches the box's corners in any rotation: a unit box gives about
  // 0.87.
  return {pose.position, Scale(half, s).Magnitude()};
}

// The unit-length forward makes dot products distances, comparable with the clip planes and sphere
// radii.
ViewDepthRange::ViewDepthRange(const CameraView& view)
    : eye_(view.position),
      forward_((view.rotation * Vec3::Forward()).Normalized()),
      near_(view.nearClip),
      far_(view.farClip) {}

}  // namespace motorcade
