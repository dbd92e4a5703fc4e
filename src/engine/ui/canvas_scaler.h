#pragma once

#include "engine/core/field_codec.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace motorcade {

// How a canvas turns its reference pixels into screen pixels.
enum class CanvasScaleMode {
  MatchWidthOrHeight,  // by the width, the height or a mix of the two (matchWidthOrHeight)
  Expand,              // the whole reference screen fits inside the real one
  Shrink,              // the reference screen covers the real one
};

template <>
struct EnumNames<CanvasScaleMode> {
  static constexpr const char* const names[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
  static constexpr int count = 3;
};

// The scale of a widget tree: on the tree's top object (or any ancestor of its widgets), it sets
// the one factor by which every RectTransform size and position and every font size below it
// is drawn on the real screen. Widgets under no canvas scale as an Expand canvas of 1080 x 1920.
class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};  // the screen the widgets are authored for, pixels
  CanvasScaleMode screenMatchMode = CanvasScaleMode::MatchWidthOrHeight;
  // 0 scales by the width, 1 by the height; between, the two ratios are averaged on a
  // logarithmic scale (0.5 grows by the square root of each).
  float matchWidthOrHeight = 0;
  // The authored width never runs past the screen's: the scale is at most the width's ratio, so
  // a screen narrower than the reference's shape keeps a row laid across the whole width in view.
  bool keepWidthInside = false;

  // Reference pixels to pixels of a screen of `screenSize`.
  [[nodiscard]] float ScaleFor(Vec2 screenSize) const;
};

}  // namespace motorcade
