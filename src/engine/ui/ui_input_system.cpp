/*
 * Keeps the active event systems in a list and gives input to its front entry, so removing that
 * one hands routing to the next.
 */
#include "engine/ui/ui_input_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/event_system.h"

namespace motorcade {

void UiInputSystem::Add(EventSystem& es) {
  // A system added again keeps its place in the order.
  if (std::find(systems_.begin(), systems_.end(), &es) == systems_.end()) systems_.push_back(&es);
}

void UiInputSystem::Remove(EventSystem& es) {
  std::erase(systems_, &es);
}

void UiInputSystem::OnInput() {
  if (EventSystem* es = eventSystem()) es->HandlePointer(scene().engine().input());
}

}  // namespace motorcade
