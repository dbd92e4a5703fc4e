/*
 * Works out where a widget lies on the screen by recursion up the hierarchy, starting from the
 * whole screen at the topmost rectangle. Anchors are shares of the parent's pixels, while authored
 * offsets and sizes are multiplied by the canvas's scale. Nothing is cached, so each call follows
 * the current fields.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas_scaler.h"

namespace motorcade {

float RectTransform::ScaleFactor(Vec2 screenSize) {
  return std::min(screenSize.x / kReferenceResolution.x, screenSize.y / kReferenceResolution.y);
}

float RectTransform::ScaleFor(Vec2 screenSize) const {
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    if (const auto* canvas = t->gameObject().GetComponent<CanvasScaler>()) {
      // A disabled canvas is passed over and the search goes on to the ancestors.
      if (canvas->enabled()) return canvas->ScaleFor(screenSize);
    }
  }
  return ScaleFactor(screenSize);
}

ScreenRect RectTransform::ScreenRectFor(Vec2 screenSize) const {
  ScreenRect parentRect{{0, 0}, screenSize};
  for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
    if (const auto* parentRt = t->gameObject().GetComponent<RectTransform>()) {
      parentRect = parentRt->ScreenRectFor(screenSize);
      break;
    }
  }
  const float scale = ScaleFor(screenSize);
  const Vec2 low = anchor;
  const Vec2 high = anchorMax.value_or(anchor);
  // The pivot sits at its own share of the anchor box, offset by anchoredPosition; the box's
  // size (0 for a point anchor) plus `size` is the rectangle's.
  const Vec2 boxSize{(high.x - low.x) * parentRect.size.x, (high.y - low.y) * parentRect.size.y};
  // In a parent 1080 pixels wide at scale 1, anchors 0 and 1, size -40 and pivot 0.5 give a width
  // of 1040. The pivot lands at 540 and the left edge at 540 - 520 = 20.
  const Vec2 pixelSize = boxSize + size * scale;
  const Vec2 reference{parentRect.min.x + (low.x + (high.x - low.x) * pivot.x) * parentRect.size.x,
                       parentRect.min.y + (low.y + (high.y - low.y) * pivot.y) * parentRect.size.y};
  const Vec2 pivotPoint = reference + anchoredPosition * scale;
  return {{pivotPoint.x - pivot.x * pixelSize.x, pivotPoint.y - pivot.y * pixelSize.y}, pixelSize};
}

ScreenRect RectTransform::screenRect() const {
  return ScreenRectFor(engine().screenSize());
}

}  // namespace motorcade
