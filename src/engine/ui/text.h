#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace motorcade {

// A text label drawn in its object's RectTransform.
class Text : public Component {
 public:
  std::string text;       // the label's content, UTF-8
  Color color;            // 0..1 per channel, alpha included
  int32_t fontSize = 36;  // reference pixels (scaled like RectTransform sizes)
  bool raycastTarget = true;  // false: presses go through it, as through empty screen
};

}  // namespace motorcade
