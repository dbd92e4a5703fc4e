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
  // Starts HideHealthBar on this bar, for scenes that bind the fade to an action.
  void StartHideHealthBar() { StartSequence(HideHealthBar()); }
  void HideForever();
  // The image on child `index` of a bar object, or nullptr.
  static Image* ChildImage(const GameObject& bar, int index);

 protected:
  void OnStart() override;
};

}  // namespace motorcade
