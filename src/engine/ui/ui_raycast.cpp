/*
 * Finds what lies under a screen point by walking the object tree in draw order. GraphicAt starts
 * Visit at each root, a later hit replaces an earlier one, and ButtonAt climbs from the winner
 * towards the root. Nothing is kept between calls.
 */
#include "engine/ui/ui_raycast.h"

#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace motorcade {
namespace {

template <class G>
bool DrawsAt(const GameObject& object, Vec2 point, Vec2 screen) {
  const auto* g = object.GetComponent<G>();
  if (g == nullptr || !g->isActiveAndEnabled() || !g->raycastTarget || g->color.a <= 0.0f) {
    return false;
  }
  const auto* rect = object.GetComponent<RectTransform>();
  return rect != nullptr && rect->ScreenRectFor(screen).Contains(point);
}

// Depth first in draw order; the last hit wins because it is drawn last.
void Visit(GameObject& object, Vec2 point, Vec2 screen, GameObject*& topmost) {
  // Returning here skips the children too, so an inactive or dying object takes its whole subtree
  // out of the test.
  if (!object.activeInHierarchy() || object.destroyPending()) return;
  if (DrawsAt<Image>(object, point, screen) || DrawsAt<Text>(object, point, screen)) {
    topmost = &object;
  }
  // Children are tried even when the parent missed, as they may reach outside its rectangle.
  for (Transform* child : object.transform().children()) {
    Visit(child->gameObject(), point, screen, topmost);
  }
}

}  // namespace

GameObject* GraphicAt(Scene& scene, Vec2 point) {
  const Vec2 screen = scene.engine().screenSize();
  GameObject* topmost = nullptr;
  for (GameObject* root : scene.RootObjects()) Visit(*root, point, screen, topmost);
  return topmost;
}

Button* ButtonAt(Scene& scene, Vec2 point) {
  GameObject* graphic = GraphicAt(scene, point);
  for (Transform* t = graphic != nullptr ? &graphic->transform() : nullptr; t != nullptr;
       t = t->parent()) {
    // The first Button met ends the climb: a disabled one gives nullptr even if a usable button
    // sits higher up.
    if (auto* button = t->gameObject().GetComponent<Button>()) {
      return button->isActiveAndEnabled() && button->interactable ? button : nullptr;
    }
  }
  return nullptr;
}

}  // namespace motorcade
