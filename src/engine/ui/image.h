#pragma once

#include "engine/core/field_codec.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace motorcade {

// The outline an image fills inside its rectangle.
enum class ImageShape { Rectangle, Rounded, Ellipse };

template <>
struct EnumNames<ImageShape> {
  static constexpr const char* const names[] = {"Rectangle", "Rounded", "Ellipse"};
  static constexpr int count = 3;
};

// A filled shape drawn in its object's RectTransform: the rectangle, the rectangle with rounded
// corners (a fifth of its shorter side), or the ellipse inside it. Hits count the whole
// rectangle. Disabling the component stops the drawing (and its hits) while the object stays
// active.
class Image : public Component {
 public:
  Color color;  // 0..1 per channel; alpha 0 is invisible, a value above 1 draws as 1
  ImageShape shape = ImageShape::Rectangle;
  bool raycastTarget = true;  // false: presses go through it, as through empty screen
};

}  // namespace motorcade
