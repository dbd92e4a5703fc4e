#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/math/quat.h"

namespace motorcade {

class Component;
class GameObject;

// The argument of an operation bound in a scene file (a button's click action): none, or one
// value of the kinds below. A rotation is authored as Euler angles [x, y, z] in degrees.
enum class ActionArgKind { None, Int, Float, String, Bool, Object, Rotation };
using ActionArgument =
    std::variant<std::monostate, int32_t, float, std::string, bool, Ref<GameObject>, Quat>;

template <class A>
constexpr ActionArgKind ActionArgKindOf() {
  if constexpr (std::is_same_v<A, int32_t>) return ActionArgKind::Int;
  if constexpr (std::is_same_v<A, float>) return ActionArgKind::Float;
  if constexpr (std::is_same_v<A, std::string>) return ActionArgKind::String;
  if constexpr (std::is_same_v<A, bool>) return ActionArgKind::Bool;
  if constexpr (std::is_same_v<A, GameObject*>) return ActionArgKind::Object;
  if constexpr (std::is_same_v<A, Quat>) return ActionArgKind::Rotation;
  return ActionArgKind::None;
}

// What an argument kind reads as in a scene file, for error messages.
inline const char* ActionArgKindName(ActionArgKind kind) {
  switch (kind) {
    case ActionArgKind::None: return "no argument";
    case ActionArgKind::Int: return "a 32-bit integer";
    case ActionArgKind::Float: return "a number";
    case ActionArgKind::String: return "a string";
    case ActionArgKind::Bool: return "a bool";
    case ActionArgKind::Object: return "an object reference";
    case ActionArgKind::Rotation:
      return "a rotation (Euler angles [x, y, z] in degrees)";
  }
  return "?";
}

// One operation of a component type that a scene may bind by name (void() or void(one
// argument)). `invoke` gets the argument of the kind `argKind` declares.
struct ActionInfo {
  std::string name;
  ActionArgKind argKind = ActionArgKind::None;
  std::function<void(Component&, const ActionArgument&)> invoke;
};

// One tuning field of a component type, bound by name.
struct FieldInfo {
  std::string name;
  std::string typeName;  // what the field expects, for error messages ("float", "ref Guard", ...)
  std::function<void(Component&, const nlohmann::json&, FieldReader&)> read;
  std::function<nlohmann::json(const Component&)> write;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<ActionInfo> actions;

  [[nodiscard]] const FieldInfo* FindField(std::string_view field) const;
  [[nodiscard]] const ActionInfo* FindAction(std::string_view action) const {
    for (const auto& a : actions) {
      if (a.name == action) return &a;
    }
    return nullptr;
  }
};

// Type name -> factory and named tuning fields. Scene files create components through it, so a
// component declares its tuning fields once, where it registers.
//
//   registry.Add<GameManager>("GameManager")
//       .Field("convoySpeed", &GameManager::convoySpeed)
//       .Field("president", &GameManager::president);
//   registry.Add<OpenScene>("OpenScene")
//       .Action("Restart", &OpenScene::Restart)        // void()
//       .Action("openScene", &OpenScene::openScene);   // void(int32_t)
class ComponentRegistry {
 public:
  template <class T>
  class Builder {
   public:
    explicit Builder(ComponentType& type) : type_(type) {}

    template <class Owner, class V>
    Builder& Field(std::string name, V Owner::*member) {
      static_assert(std::is_base_of_v<Owner, T>);
      FieldInfo info;
      info.name = name;
      info.typeName = FieldCodec<V>::TypeName();
      info.read = [member](Component& c, const nlohmann::json& value, FieldReader& reader) {
        FieldCodec<V>::Read(value, static_cast<T&>(c).*member, reader);
      };
      info.write = [member](const Component& c) {
        return FieldCodec<V>::Write(static_cast<const T&>(c).*member);
      };
      type_.fields.push_back(std::move(info));
      return *this;
    }

    // Declares an operation without argument that scenes may bind by `name`.
    template <class Owner>
    Builder& Action(std::string name, void (Owner::*fn)()) {
      static_assert(std::is_base_of_v<Owner, T>);
      type_.actions.push_back({std::move(name), ActionArgKind::None,
                               [fn](Component& c, const ActionArgument&) {
                                 (static_cast<T&>(c).*fn)();
                               }});
      return *this;
    }

    // Declares an operation with one argument (int32_t, float, std::string, bool, GameObject* or
    // Quat).
    template <class Owner, class A>
    Builder& Action(std::string name, void (Owner::*fn)(A)) {
      static_assert(std::is_base_of_v<Owner, T>);
      using Arg = std::remove_cvref_t<A>;
      constexpr ActionArgKind kind = ActionArgKindOf<Arg>();
      static_assert(kind != ActionArgKind::None,
                    "a bindable operation takes no argument or one int32_t, float, std::string, "
                    "bool, GameObject* or Quat");
      type_.actions.push_back({std::move(name), kind,
                               [fn](Component& c, const ActionArgument& arg) {
                                 if constexpr (kind == ActionArgKind::Object) {
                                   const auto* ref = std::get_if<Ref<GameObject>>(&arg);
                                   (static_cast<T&>(c).*fn)(ref != nullptr ? ref->get() : nullptr);
                                 } else {
                                   (static_cast<T&>(c).*fn)(std::get<Arg>(arg));
                                 }
                               }});
      return *this;
    }

   private:
    ComponentType& type_;
  };

  template <class T>
  Builder<T> Add(std::string name) {
    ComponentType& type = types_[name];
    type.name = name;
    type.type = typeid(T);
    type.create = [] { return std::make_unique<T>(); };
    type.fields.clear();
    type.actions.clear();
    byType_.insert_or_assign(typeid(T), name);
    return Builder<T>(type);
  }

  [[nodiscard]] const ComponentType* Find(std::string_view name) const;
  [[nodiscard]] const ComponentType* Find(std::type_index type) const;
  [[nodiscard]] std::vector<std::string> Names() const;

  // The registry of the program: engine and game components register here at start-up.
  static ComponentRegistry& Global();

 private:
  std::map<std::string, ComponentType, std::less<>> types_;
  std::map<std::type_index, std::string> byType_;
};

}  // namespace motorcade
