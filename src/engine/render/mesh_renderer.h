#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/field_codec.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace motorcade {

// Unit primitives, sized by the object's scale: a box and a plane of side 1, a sphere of
// diameter 1, a capsule and a cylinder 1 across and 2 tall, all centred on the object.
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane };

template <>
struct EnumNames<PrimitiveShape> {
  static constexpr const char* const names[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane"};
  static constexpr int count = 5;
};

// A pattern the window paints over a shape's colour, in world units so that it does not stretch
// with the object's scale: lit and dark windows up a building's walls above the ground floor,
// or black and white chequers (a finish line).
enum class SurfacePattern { None, Windows, Checker };

template <>
struct EnumNames<SurfacePattern> {
  static constexpr const char* const names[] = {"None", "Windows", "Checker"};
  static constexpr int count = 3;
};

// A visible shape of the 3D view, drawn while the component is enabled and its object active.
class MeshRenderer : public Component {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Color color;  // 0..1; the drawn colour is this times the material's colour
  SurfacePattern pattern = SurfacePattern::None;
  std::shared_ptr<Material> sharedMaterial;  // may be shared with other renderers, or none

  // This renderer's own material: on first use a copy of the shared one (or a fresh one) that
  // replaces it in sharedMaterial, so later changes show on this renderer only.
  [[nodiscard]] Material& material();
  // The colour the window draws with.
  [[nodiscard]] Color drawColor() const;
  [[nodiscard]] bool leavesObjectStill() const override { return true; }
  // Whether it was found static (static_object.h) when it last joined the scene's render lists.
  [[nodiscard]] bool listedStatic() const { return listedStatic_; }

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  friend class RenderLists;
  static constexpr uint32_t kNotListed = UINT32_MAX;

  std::weak_ptr<Material> owned_;  // the copy material() made
  uint32_t listPlace_ = kNotListed;  // index in the render lists' statics or movers
  bool listedStatic_ = false;
};

}  // namespace motorcade
