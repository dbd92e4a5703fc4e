#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace motorcade {

void Slider::SetValue(float value) {
  // NaN would pass std::clamp unchanged; it reads as the bottom of the range instead.
  value_ = std::isnan(value) ? min_ : std::clamp(value, min_, max_);
}

void Slider::SetRange(float min, float max) {
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  SetValue(value_);
}

float Slider::normalizedValue() const {
  return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::OnCreate() {
  SetRange(min_, max_);
}

}  // namespace motorcade
