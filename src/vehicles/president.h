#pragma once

#include "vehicles/car.h"

namespace motorcade {

// The escorted car: drives forward once the level has started, steers within +-60 degrees while
// a finger is down, takes hits, and drives the finish path after a win.
class President : public Car {
 public:
  int32_t healthBarWidth = 100;  // width of its health bar, UI units

  Sequence FinishAnimation();
  void SetHealthBarWidth();
  // The watch-out toast for a convoy without guards has been asked for.
  [[nodiscard]] bool watchOutShown() const { return achievementOne; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerBegin(Collider& other) override;

 private:
  void Wreck();
  bool achievementOne = false;  // the watch-out toast was shown for this car
};

}  // namespace motorcade
