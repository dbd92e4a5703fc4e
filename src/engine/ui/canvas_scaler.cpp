#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace motorcade {

float CanvasScaler::ScaleFor(Vec2 screenSize) const {
  const float byWidth = screenSize.x / std::max(referenceResolution.x, 1.0f);
  const float byHeight = screenSize.y / std::max(referenceResolution.y, 1.0f);
  if (byWidth <= 0 || byHeight <= 0) return 0;
  switch (screenMatchMode) {
    case CanvasScaleMode::Expand:
      return std::min(byWidth, byHeight);
    case CanvasScaleMode::Shrink:
      return std::max(byWidth, byHeight);
    case CanvasScaleMode::MatchWidthOrHeight:
      break;
  }
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(std::lerp(std::log2(byWidth), std::log2(byHeight), match));
}

}  // namespace motorcade
