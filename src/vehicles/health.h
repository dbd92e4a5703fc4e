#pragma once

#include "engine/engine_types.h"
#include "engine/scene/component.h"

namespace motorcade {

// A car's health bar: a slider on this object, the background image on child 0 and the fill
// image on child 1.
class Health : public Component {
 public:
  Ref<Image> background;
  Ref<Image> fill;

  void ShowHealthBar();
  Sequence HideHealthBar();
  void HideForever();

 protected:
  void OnStart() override;
};

}  // namespace motorcade
