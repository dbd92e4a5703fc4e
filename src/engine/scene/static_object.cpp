/*
 * Climbs from the object to its root and stops at the first component that may move it; a chain
 * without components counts as static.
 */
#include "engine/scene/static_object.h"

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace motorcade {

bool IsStatic(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      if (!component->leavesObjectStill()) return false;
    }
  }
  return true;
}

}  // namespace motorcade
