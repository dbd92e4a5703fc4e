#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace motorcade {

float RectTransform::ScaleFactor(Vec2 screenSize) {
  return std::min(screenSize.x / kReferenceResolution.x, screenSize.y / kReferenceResolution.y);
}

ScreenRect RectTransform::ScreenRectFor(Vec2 screenSize) const {
  ScreenRect parentRect{{0, 0}, screenSize};
  for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
    if (const auto* parentRt = t->gameObject().GetComponent<RectTransform>()) {
      parentRect = parentRt->ScreenRectFor(screenSize);
      break;
    }
  }
  const float scale = ScaleFactor(screenSize);
  const Vec2 pixelSize = size * scale;
  const Vec2 anchorPoint{parentRect.min.x + anchor.x * parentRect.size.x,
                         parentRect.min.y + anchor.y * parentRect.size.y};
  const Vec2 pivotPoint = anchorPoint + anchoredPosition * scale;
  return {{pivotPoint.x - pivot.x * pixelSize.x, pivotPoint.y - pivot.y * pixelSize.y}, pixelSize};
}

ScreenRect RectTransform::screenRect() const {
  return ScreenRectFor(engine().screenSize());
}

}  // namespace motorcade
