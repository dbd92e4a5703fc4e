#pragma once

#include "vehicles/car.h"

namespace motorcade {

class GuardPos;

// An escort car: claims the nearest free formation slot, chases it and absorbs hits.
class Guard : public Car {
 public:
  Ref<GuardPos> guardPosPoint;  // the claimed slot, may be empty
  bool canFollow = false;       // belongs to the convoy (authored true for convoy guards)
  bool isInGuardPos = false;    // reached its slot once

  // Claims the nearest free slot of the hub's list.
  void FindEmptyPos();
  // Waits `time` seconds, then lets the guard follow.
  Sequence WaitForIt(float time);
  // Keeps the guard's body on the road and upright, with a drag of 10, for driving in convoy.
  void ConstrainBodyForConvoy();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerBegin(Collider& other) override;
};

}  // namespace motorcade
