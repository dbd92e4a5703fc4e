/*
 * Shows and hides a car's bar through the alpha of its two child images, or removes it by
 * deactivating the whole object.
 */
#include "vehicles/health.h"

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

namespace motorcade {

Image* Health::ChildImage(const GameObject& bar, int index) {
  const Transform* child = bar.transform().GetChild(index);
  return child != nullptr ? child->gameObject().GetComponent<Image>() : nullptr;
}

void Health::OnStart() {
  background = ChildImage(gameObject(), 0);
  fill = ChildImage(gameObject(), 1);
}

void Health::ShowHealthBar() {
  // The bar may be shown before OnStart has bound the images; if either is missing, both are
  // looked up again.
  if (!background || !fill) {
    background = ChildImage(gameObject(), 0);
    fill = ChildImage(gameObject(), 1);
  }
  // Any alpha of 1 or more draws fully opaque.
  for (Image* image : {background.get(), fill.get()}) {
    if (image != nullptr) image->color.a = 255;
  }
}

Sequence Health::HideHealthBar() {
  co_await WaitSeconds{2};
  // Read after the two seconds, so images bound during the wait are hidden too.
  for (Image* image : {background.get(), fill.get()}) {
    if (image != nullptr) image->color.a = 0;
  }
}

void Health::HideForever() {
  gameObject().SetActive(false);
}

}  // namespace motorcade
