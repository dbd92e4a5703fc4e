#pragma once

#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace motorcade {

// The view the window draws the 3D scene from: the object's position, looking along its forward
// axis.
class Camera : public Component {
 public:
  float fieldOfView = 60;                  // vertical, degrees
  float nearClip = 0.3f;                   // world units
  float farClip = 1000;                    // world units
  Color clearColor{0.45f, 0.6f, 0.8f, 1};  // background, 0..1

  [[nodiscard]] bool leavesObjectStill() const override { return true; }

 protected:
  void OnActivated() override;
  void OnDeactivated() override;
};

}  // namespace motorcade
