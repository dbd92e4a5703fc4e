#pragma once

#include "engine/engine_types.h"
#include "engine/math/quat.h"
#include "engine/scene/component.h"

namespace motorcade {

// Moves the level camera: an overview of the president while the level waits, a quick focus to
// the chase position at the start press, then a rigid chase view every frame.
class CameraController : public Component {
 public:
  Ref<Camera> cam;
  Ref<GameObject> target;  // followed object: the president's car
  float speed = 1;         // authored; no behaviour reads it
  Vec3 posOffset;          // camera position in the president's axes, units
  Vec3 rotOffset;          // tilt as Euler angles, degrees
  Quat realRotOffset;      // Euler(rotOffset), recomputed at every follow step
  bool canFollow = true;   // authored; no behaviour reads it
  bool isFocusedPresident = false;

  void StartFocusPresidentCar();
  // Places the camera rigidly behind `player` at once; `spd` and `useLerp` are kept for callers
  // but have no effect.
  void FollowPlayer(GameObject& player, float spd, bool useLerp);

 protected:
  void OnStart() override;
  void OnLateFrame() override;

 private:
  Sequence LookPresident();
  Sequence FocusPresidentCar();
};

}  // namespace motorcade
