#pragma once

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

// The rectangle of a widget. Positions and sizes are authored in reference pixels of a
// 1080 x 1920 portrait screen and scaled to the real screen by one uniform factor (see
// docs/ui.md). The rectangle is placed inside the parent's rectangle (the nearest ancestor
// with a RectTransform) or the whole screen.
class RectTransform : public Component {
 public:
  static constexpr Vec2 kReferenceResolution{1080, 1920};

  Vec2 anchor{0.5f, 0.5f};  // point of the parent rectangle, 0..1 from its bottom-left corner
  Vec2 anchoredPosition;    // offset of the pivot from the anchor point, reference pixels
  Vec2 size{100, 100};      // width and height, reference pixels
  Vec2 pivot{0.5f, 0.5f};   // point of this rectangle placed at the anchor, 0..1

  // Reference pixels to screen pixels: min(screen width / 1080, screen height / 1920).
  [[nodiscard]] static float ScaleFactor(Vec2 screenSize);
  // The rectangle on a screen of `screenSize` pixels.
  [[nodiscard]] ScreenRect ScreenRectFor(Vec2 screenSize) const;
  // The rectangle on the engine's screen (Engine::screenSize()).
  [[nodiscard]] ScreenRect screenRect() const;
};

}  // namespace motorcade
