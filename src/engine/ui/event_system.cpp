/*
 * Turns pointer presses and releases into a selection and button clicks. Activation registers the
 * component with the scene's UiInputSystem, through which the static queries find it. A press
 * records its button for the release to compare against.
 */
#include "engine/ui/event_system.h"

#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_input_system.h"
#include "engine/ui/ui_raycast.h"

namespace motorcade {

EventSystem* EventSystem::current() {
  if (!Engine::HasCurrent() || !Engine::Current().hasScene()) return nullptr;
  const auto* system = Engine::Current().scene().FindSystem<UiInputSystem>();
  return system != nullptr ? system->eventSystem() : nullptr;
}

bool EventSystem::AnySelected() {
  const EventSystem* es = current();
  return es != nullptr && es->selectedObject() != nullptr;
}

bool EventSystem::PressOnWidget() {
  const EventSystem* es = current();
  return es != nullptr && es->pressOnWidget_;
}

GameObject* EventSystem::selectedObject() const {
  GameObject* o = selected_.get();
  return o != nullptr && o->activeInHierarchy() && !o->destroyPending() ? o : nullptr;
}

void EventSystem::HandlePointer(const Input& input) {
  // Makes the loss permanent: an object that was deactivated does not become selected again when
  // it is reactivated.
  if (selectedObject() == nullptr) selected_.reset();
  pressOnWidget_ = false;
  if (input.PointerPressed()) {
    pressOnWidget_ = GraphicAt(scene(), input.PointerPosition()) != nullptr;
    Button* hit = ButtonAt(scene(), input.PointerPosition());
    pressed_ = hit;
    selected_ = hit != nullptr ? &hit->gameObject() : nullptr;
  }
  // Tested after the press, so a press and release in one frame still click.
  if (input.PointerReleased()) {
    Button* pressed = pressed_.get();
    // Cleared before the click runs, since its actions may destroy the button.
    pressed_.reset();
    if (pressed != nullptr && ButtonAt(scene(), input.PointerPosition()) == pressed) {
      pressed->onClick.Invoke();
    }
  }
}

void EventSystem::OnActivated() {
  scene().System<UiInputSystem>().Add(*this);
}

void EventSystem::OnDeactivated() {
  // A release after reactivation cannot complete an old press.
  pressed_.reset();
  if (auto* system = scene().FindSystem<UiInputSystem>()) system->Remove(*this);
}

}  // namespace motorcade
