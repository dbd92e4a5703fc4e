#pragma once

#include "engine/scene/component.h"

namespace motorcade {

// Turns presses of the primary pointer into the touching and moving flags; its first accepted
// press of a level starts the level. A press is accepted when no UI object is selected and the
// press did not land on the HUD: a tap aimed at a panel, a greyed or maxed upgrade, the wallet
// or a menu never starts the convoy.
class InputManager : public Component {
 public:
  static inline bool isTouching = false;  // an accepted press has not been released yet
  static inline bool isMoving = false;    // a press has been accepted since the level loaded
  bool isFirstTouch = true;               // no press accepted by this instance yet

  static bool IsTouching() { return isTouching; }
  static bool IsMoving() { return isMoving; }

 protected:
  void OnCreate() override;
  void OnFrame() override;
};

// The UI-selection query shared by the input and the hub.
class ExtraCanvasManagement {
 public:
  // True while the UI event system has a live selected object.
  static bool IsUIObject();
  // True when this frame's press landed on a HUD widget, whether it can be pressed or not.
  static bool IsPressOnUI();
};

}  // namespace motorcade
