#pragma once

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace motorcade {

// Carries its object on a car of the moving convoy: after every car has moved each frame, the
// object takes the pose of the guard leading the convoy (in the front slot; else the first guard
// in formation, else the president's car), moved by `offset` in that car's axes. The object keeps
// its place in the hierarchy, so a light bar mounted this way still belongs to the vehicle whose
// lights and siren drive it.
class RoofMount : public Component {
 public:
  Vec3 offset;  // from the car's origin in its own axes, world units

 protected:
  void OnLateFrame() override;
};

}  // namespace motorcade
