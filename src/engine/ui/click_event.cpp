/*
 * Converts authored click actions between scene JSON and callable form, and runs them. Reading
 * looks up the component type, then its operation, and uses both to check the argument and resolve
 * the target. The operation's function is stored in the action, so a click needs no registry
 * lookup. Reading relies on a failed check not returning, since the lines after it use what was
 * checked.
 */
#include "engine/ui/click_event.h"

#include "engine/scene/component.h"

namespace motorcade {
namespace {

const char* const kActionShape =
    "an object {\"target\": <component reference>, \"component\": <type name>, \"operation\": "
    "<name>, \"argument\": <value, left out for none>}";

ActionArgument ReadArgument(const nlohmann::json& v, const ActionInfo& action,
                            const std::string& where, FieldReader& r) {
  // An explicit null counts as left out. That is accepted where the operation takes nothing, and
  // for an Object argument, where it means no object.
  const bool present = v.contains("argument") && !v["argument"].is_null();
  if (action.argKind == ActionArgKind::None) {
    if (present) r.Fail("no \"argument\": " + where + " takes none");
    return std::monostate{};
  }
  if (!present && action.argKind != ActionArgKind::Object) {
    r.Fail(std::string("an \"argument\" for ") + where + ": " + ActionArgKindName(action.argKind));
  }
  // The fallback to `v` only gives the reference something to bind to. Object is the one kind that
  // gets here without an argument, and its case does not read `a` then.
  const nlohmann::json& a = present ? v["argument"] : v;
  const std::string expected =
      std::string("\"argument\" of ") + where + " to be " + ActionArgKindName(action.argKind);
  switch (action.argKind) {
    case ActionArgKind::Int: {
      int32_t i = 0;
      if (!a.is_number_integer()) r.Fail(expected);
      FieldCodec<int32_t>::Read(a, i, r);
      return i;
    }
    case ActionArgKind::Float: {
      float f = 0;
      if (!a.is_number()) r.Fail(expected);
      FieldCodec<float>::Read(a, f, r);
      return f;
    }
    case ActionArgKind::String:
      if (!a.is_string()) r.Fail(expected);
      return a.get<std::string>();
    case ActionArgKind::Bool:
      if (!a.is_boolean()) r.Fail(expected);
      return a.get<bool>();
    case ActionArgKind::Object:
      return present ? Ref<GameObject>(r.ResolveObject(a)) : Ref<GameObject>();
    case ActionArgKind::Rotation: {
      Quat q;
      // The list must have exactly three entries before the codec turns it into a Quat.
      if (!a.is_array() || a.size() != 3) r.Fail(expected);
      FieldCodec<Quat>::Read(a, q, r);
      return q;
    }
    case ActionArgKind::None:
      break;
  }
  return std::monostate{};
}

// Lists the type's operations for an error message, separated by commas, so that a misspelt name
// can be corrected from the message alone.
std::string ActionNames(const ComponentType& type) {
  if (type.actions.empty()) return "(it declares none)";
  std::string names;
  for (const auto& a : type.actions) names += (names.empty() ? "" : ", ") + a.name;
  return names;
}

}  // namespace

void BoundAction::Invoke() const {
  // An action that was never read has no function, and calling an empty std::function throws, so
  // the function is checked as well as the target.
  if (Component* c = target.get(); c != nullptr && invoke) invoke(*c, argument);
}

void ClickEvent::Invoke() const {
  // The loops read only these copies, not the members. A listener added during a click therefore
  // first runs on the next one, and a listener removed during a click still runs this time.
  const std::vector<BoundAction> actions = authored_;
  const std::vector<Listener> listeners = listeners_;
  for (const auto& a : actions) a.Invoke();
  for (const auto& l : listeners) l();
}

void FieldCodec<BoundAction>::Read(const nlohmann::json& v, BoundAction& out, FieldReader& r) {
  if (!v.is_object() || !v.contains("component") || !v["component"].is_string() ||
      !v.contains("operation") || !v["operation"].is_string() || !v.contains("target")) {
    r.Fail(kActionShape);
  }
  const auto typeName = v["component"].get<std::string>();
  const ComponentType* type = ComponentRegistry::Global().Find(typeName);
  if (type == nullptr) {
    r.Fail("\"component\" to name a registered component type (\"" + typeName + "\" is not one)");
  }
  const auto opName = v["operation"].get<std::string>();
  const ActionInfo* action = type->FindAction(opName);
  if (action == nullptr) {
    r.Fail("\"operation\" to be an operation of " + typeName + ": " + ActionNames(*type) + " (\"" +
           opName + "\" is not one)");
  }
  if (v["target"].is_null()) r.Fail("a \"target\" component reference for " + typeName);
  // The action is built in a local and moved to `out` last, so `out` is not left half filled when
  // a check fails.
  BoundAction read;
  read.component = typeName;
  read.operation = opName;
  read.argument = ReadArgument(v, *action, typeName + "." + opName, r);
  // The type found above goes along with the reference, so the target is resolved as that
  // component type; a reference that resolves to nothing is refused on the next line.
  read.target = Ref<Component>(r.ResolveComponent(v["target"], type->type, typeName));
  if (!read.target) r.Fail("a \"target\" that names a " + typeName + " component");
  read.invoke = action->invoke;
  out = std::move(read);
}

nlohmann::json FieldCodec<BoundAction>::Write(const BoundAction& action) {
  nlohmann::json j;
  // The target is written as its object's name, and "component" says which component on that
  // object is meant. A target that is gone is written as null.
  j["target"] = action.target ? nlohmann::json(action.target->gameObject().name()) : nullptr;
  j["component"] = action.component;
  j["operation"] = action.operation;
  // The argument's held type decides its JSON form: an int32_t of 2 becomes "argument": 2, and an
  // object becomes its name or null. For std::monostate no key is written, which is the form
  // ReadArgument expects for an operation without an argument.
  std::visit(
      [&j](const auto& arg) {
        using A = std::decay_t<decltype(arg)>;
        if constexpr (std::is_same_v<A, Ref<GameObject>>) {
          j["argument"] = arg ? nlohmann::json(arg->name()) : nlohmann::json(nullptr);
        } else if constexpr (std::is_same_v<A, Quat>) {
          j["argument"] = FieldCodec<Quat>::Write(arg);
        } else if constexpr (!std::is_same_v<A, std::monostate>) {
          j["argument"] = arg;
        }
      },
      action.argument);
  return j;
}

}  // namespace motorcade
