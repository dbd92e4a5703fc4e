#pragma once

#include <optional>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace motorcade {

// An axis-aligned rectangle in screen pixels, origin bottom left (the input's convention).
struct ScreenRect {
  Vec2 min;   // bottom-left corner, pixels
  Vec2 size;  // width and height, pixels

  [[nodiscard]] Vec2 max() const { return min + size; }
  [[nodiscard]] Vec2 center() const { return min + size * 0.5f; }
  // Edges included, so a press on the border of a button hits it.
  [[nodiscard]] bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

// The rectangle of a widget. Positions and sizes are in reference pixels of the widget's canvas
// (the nearest CanvasScaler on it or an ancestor), drawn at that canvas's scale (see
// docs/ui.md). The rectangle is placed inside the parent's rectangle (the nearest ancestor with
// a RectTransform) or the whole screen. With `anchorMax` set, the rectangle stretches with the
// parent between the two anchors on each axis where they differ.
class RectTransform : public Component {
 public:
  static constexpr Vec2 kReferenceResolution{1080, 1920};

  // The anchor point of the parent rectangle, 0..1 from its bottom-left corner; with
  // anchorMax, the bottom-left corner of the anchor box.
  Vec2 anchor{0.5f, 0.5f};
  // The top-right corner of the anchor box, 0..1; none: the same as `anchor`.
  std::optional<Vec2> anchorMax;
  // Offset of the pivot from its reference point in the anchor box, reference pixels.
  Vec2 anchoredPosition;
  // Width and height, reference pixels; on a stretched axis, added to the anchor box's size
  // (0 fills the box exactly, a negative value leaves a margin).
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};  // point of this rectangle placed at the anchor, 0..1

  // Reference pixels to screen pixels for widgets under no CanvasScaler:
  // min(screen width / 1080, screen height / 1920).
  [[nodiscard]] static float ScaleFactor(Vec2 screenSize);
  // Reference pixels to screen pixels for this widget: its canvas's scale.
  [[nodiscard]] float ScaleFor(Vec2 screenSize) const;
  // The rectangle on a screen of `screenSize` pixels.
  [[nodiscard]] ScreenRect ScreenRectFor(Vec2 screenSize) const;
  // The rectangle on the engine's screen (Engine::screenSize()).
  [[nodiscard]] ScreenRect screenRect() const;
};

}  // namespace motorcade
