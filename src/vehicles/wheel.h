#pragma once

#include "engine/math/quat.h"
#include "engine/scene/component.h"

namespace motorcade {

// A wheel that spins with the convoy speed while its spin sequence runs.
class Wheel : public Component {
 public:
  SequenceHandle wheelSequence;  // the spin sequence while it runs

  void SpinTheWheel();
  void StopTheWheels();
  void RotateWheel(Quat rot);

 private:
  Sequence IESpinTheWheel();
};

}  // namespace motorcade
