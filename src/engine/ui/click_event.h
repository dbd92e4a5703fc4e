#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"

namespace motorcade {

// An operation authored in the scene: a registered operation of a target component, with its
// argument (see ComponentRegistry::Builder::Action).
struct BoundAction {
  Ref<Component> target;
  std::string component;  // registered type name of the target ("OpenScene")
  std::string operation;  // registered operation name ("openScene")
  ActionArgument argument;
  std::function<void(Component&, const ActionArgument&)> invoke;

  // Runs the operation; does nothing once the target is gone.
  void Invoke() const;
};

// What a button does when clicked: the actions authored in the scene, then the listeners added
// at run time, each in the order it was added. The two lists are kept apart so that code can
// replace its own listeners without touching the authored actions.
class ClickEvent {
 public:
  using Listener = std::function<void()>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  // Removes every run-time listener; the authored actions stay.
  void RemoveAllListeners() { listeners_.clear(); }
  // An action may add or remove listeners, or destroy the button: both lists are copied first.
  void Invoke() const;

  [[nodiscard]] const std::vector<BoundAction>& authored() const { return authored_; }
  void SetAuthored(std::vector<BoundAction> actions) { authored_ = std::move(actions); }
  [[nodiscard]] std::size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<BoundAction> authored_;
  std::vector<Listener> listeners_;
};

// One authored action in a scene file:
//   {"target": <component reference>, "component": "OpenScene", "operation": "openScene",
//    "argument": 2}
// The component type and the operation are checked against ComponentRegistry::Global() when the
// file is read; "argument" must match what the operation takes and is left out for none.
template <>
struct FieldCodec<BoundAction> {
  static std::string TypeName() { return "bound action"; }
  static void Read(const nlohmann::json& v, BoundAction& out, FieldReader& r);
  static nlohmann::json Write(const BoundAction& action);
};

// A click event reads and writes its authored actions as a list; run-time listeners are not
// part of a scene file.
template <>
struct FieldCodec<ClickEvent> {
  static std::string TypeName() { return "list of bound action"; }
  static void Read(const nlohmann::json& v, ClickEvent& out, FieldReader& r) {
    std::vector<BoundAction> actions;
    FieldCodec<std::vector<BoundAction>>::Read(v, actions, r);
    out.SetAuthored(std::move(actions));
  }
  static nlohmann::json Write(const ClickEvent& e) {
    return FieldCodec<std::vector<BoundAction>>::Write(e.authored());
  }
};

}  // namespace motorcade
