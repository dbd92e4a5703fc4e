#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/field_codec.h"

namespace motorcade {

class Component;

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

  [[nodiscard]] const FieldInfo* FindField(std::string_view field) const;
};

// Type name -> factory and named tuning fields. Scene files create components through it, so a
// component declares its tuning fields once, where it registers.
//
//   registry.Add<GameManager>("GameManager")
//       .Field("convoySpeed", &GameManager::convoySpeed)
//       .Field("president", &GameManager::president);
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
