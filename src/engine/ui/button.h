#pragma once

#include "engine/scene/component.h"
#include "engine/ui/click_event.h"

namespace motorcade {

// A pressable widget. The event system selects it on a press inside its rectangle and runs
// onClick when the press is released over it (docs/ui.md). It is hit through the Image or Text
// drawn on its object or on its children.
class Button : public Component {
 public:
  bool interactable = true;  // false: presses on it count as presses on empty screen
  ClickEvent onClick;        // authored actions, then run-time listeners
};

}  // namespace motorcade
