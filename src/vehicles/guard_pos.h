#pragma once

#include <string>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace motorcade {

// A formation slot around the president's car.
class GuardPos : public Component {
 public:
  std::string posName = "L1";  // authored label; no operation reads it
  Vec3 pos;                    // world position captured at creation
  bool isFull = false;         // a guard holds the slot

 protected:
  void OnCreate() override;
};

}  // namespace motorcade
