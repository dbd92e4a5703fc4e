/*
 * Compares a screen with the reference resolution on each axis and combines the two ratios, as the
 * canvas's mode says, into one scale factor.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace motorcade {

namespace {

float ModeScale(CanvasScaleMode mode, float match, float byWidth, float byHeight) {
  switch (mode) {
    case CanvasScaleMode::Expand:
      return std::min(byWidth, byHeight);
    case CanvasScaleMode::Shrink:
      return std::max(byWidth, byHeight);
    case CanvasScaleMode::MatchWidthOrHeight:
      break;
  }
  // For a 1080 x 1920 reference on a 2160 x 1920 screen the ratios are 2 and 1, so a match of 0.5
  // gives 2^0.5, about 1.41.
  return std::exp2(
      std::lerp(std::log2(byWidth), std::log2(byHeight), std::clamp(match, 0.0f, 1.0f)));
}

}  // namespace

float CanvasScaler::ScaleFor(Vec2 screenSize) const {
  const float byWidth = screenSize.x / std::max(referenceResolution.x, 1.0f);
  const float byHeight = screenSize.y / std::max(referenceResolution.y, 1.0f);
  // The logarithms in ModeScale need positive ratios, so an empty screen ends here.
  if (byWidth <= 0 || byHeight <= 0) return 0;
  const float scale = ModeScale(screenMatchMode, matchWidthOrHeight, byWidth, byHeight);
  return keepWidthInside ? std::min(scale, byWidth) : scale;
}

}  // namespace motorcade
