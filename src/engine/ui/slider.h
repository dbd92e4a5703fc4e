#pragma once

#include "engine/scene/component.h"

namespace motorcade {

class ComponentRegistry;
void RegisterPresentationComponents(ComponentRegistry& registry);

// A bar filled from its minimum to its value. The value is kept inside [min, max] at all times:
// every write is clamped, and so is the current value when the range changes.
class Slider : public Component {
 public:
  [[nodiscard]] float value() const { return value_; }
  void SetValue(float value);
  [[nodiscard]] float minValue() const { return min_; }
  [[nodiscard]] float maxValue() const { return max_; }
  // A range given upside down is put the right way round.
  void SetRange(float min, float max);
  // Where the value lies in the range, 0..1 (0 for an empty range): how much of the bar is filled.
  [[nodiscard]] float normalizedValue() const;

 protected:
  // Authored values arrive unclamped from the scene file.
  void OnCreate() override;

 private:
  friend void RegisterPresentationComponents(ComponentRegistry& registry);
  float min_ = 0;    // lower end of the range
  float max_ = 1;    // upper end of the range
  float value_ = 0;  // between min_ and max_
};

}  // namespace motorcade
