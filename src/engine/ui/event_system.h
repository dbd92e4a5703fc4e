#pragma once

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace motorcade {

class Input;

// The UI event system of a scene: it keeps the currently selected UI object and routes the
// pointer to buttons in the input phase, before any component's frame step (docs/ui.md).
class EventSystem : public Component {
 public:
  // The active event system of the running scene, or nullptr.
  [[nodiscard]] static EventSystem* current();
  // True when the running scene's event system has a selected object (a live, active one).
  [[nodiscard]] static bool AnySelected();
  // True when this frame's press landed on a widget (a graphic that takes presses), whether a
  // button or not, pressable or not: the player aimed at the UI, not at the game behind it.
  [[nodiscard]] static bool PressOnWidget();

  // The selected object, or nullptr; a destroyed or inactive object counts as none.
  [[nodiscard]] GameObject* selectedObject() const;
  void SetSelected(GameObject* object) { selected_ = object; }

  // One frame of pointer input: a press selects the button under it or clears the selection, and
  // a release over the button the press landed on runs its click.
  void HandlePointer(const Input& input);

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  Ref<GameObject> selected_;
  Ref<Button> pressed_;  // the button the current press landed on
  bool pressOnWidget_ = false;  // this frame's press landed on a graphic
};

}  // namespace motorcade
