#pragma once

#include "engine/core/field_codec.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace motorcade {

enum class LightType { Point, Spot, Directional };

template <>
struct EnumNames<LightType> {
  static constexpr const char* const names[] = {"Point", "Spot", "Directional"};
  static constexpr int count = 3;
};

// A light of the 3D view. It shines while the component is enabled and its object is active
// (SetEnabled switches it).
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color;           // 0..1 per channel
  float intensity = 1;   // brightness multiplier, 0 is dark
  float range = 10;      // world units the light reaches (point and spot)
  float spotAngle = 30;  // degrees of the full cone (spot)

  // What the window draws: enabled, active and brighter than 0.
  [[nodiscard]] bool shining() const { return isActiveAndEnabled() && intensity > 0; }
  [[nodiscard]] bool leavesObjectStill() const override { return true; }

 protected:
  void OnActivated() override;
  void OnDeactivated() override;
};

}  // namespace motorcade
