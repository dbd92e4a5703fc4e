#pragma once

#include "engine/engine_types.h"
#include "engine/scene/component.h"

namespace motorcade {

class Health;

// Shared base of the president's car and the guard cars: hit counter and health bar, spotlight
// clip, crash smoke, speed recovery after a hit and the spin-out of a wrecked car.
class Car : public Component {
 public:
  bool isMoving = false;          // the car counts as moving (each kind keeps it)
  float speedNow = 0;             // chase rate for following a slot, per second
  int32_t crashCount = 0;         // hits taken
  int32_t maxCrash = 0;           // hits that wreck the car
  Ref<Health> health;             // the car's health bar
  Ref<ClipPlayer> animSpotLight;  // clip player of the car's spotlight
  bool isCrashed = false;         // wrecked; never set back

  // Shows the hit count on the health bar: full and green to empty and red.
  void SetHealth();
  // Raises speedNow by 0.1 per frame until it reaches the convoy speed.
  Sequence SpeedUp();
  // Spin-out of a wrecked car: 2 degrees per frame until its yaw reaches a random bound.
  Sequence CrashedProtestor();
  void PlayCrashParticle();
  // Cars move by their transforms, so the solver never stops them: after each move a car steps
  // back out of the street's solid edges, keeping its movement along them (it slides along a
  // kerb it drives into, or stops when it drives straight at one). `from` is where the car
  // stood before the move: it leaves an edge by the side it came from, however long the move.
  void StayOutOfSolids(Vec3 from);
  void PlayPoliceLight();
  void StopPoliceLight();

 protected:
  Car() = default;

 private:
  // The collider StayOutOfSolids pushes by: the car's first, looked up once and again only after
  // it has gone (a collider added later comes after it, so the first stays the first).
  Ref<Collider> solid_;
};

}  // namespace motorcade
