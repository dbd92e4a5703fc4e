#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/field_codec.h"

namespace motorcade {

// Asset kind -> loader from an asset file's JSON to the shared, immutable C++ object that fields
// of type std::shared_ptr<const T> hold. A field names its asset by file; the field's type says
// which kind the file must be.
//
//   AssetRegistry::Global().Add<AudioClip>("AudioClip",
//       [](const nlohmann::json& doc, FieldReader& r) { ... return clip; });
class AssetRegistry {
 public:
  // Reads the whole asset file; refuses through the reader (which knows the file and pointer).
  using Loader = std::function<std::shared_ptr<const void>(const nlohmann::json&, FieldReader&)>;

  struct Kind {
    std::string name;
    std::type_index type = typeid(void);
    Loader load;
  };

  template <class T>
  void Add(std::string name,
           std::function<std::shared_ptr<const T>(const nlohmann::json&, FieldReader&)> load) {
    Kind kind{name, typeid(T), [load = std::move(load)](const nlohmann::json& doc, FieldReader& r) {
                return std::static_pointer_cast<const void>(load(doc, r));
              }};
    byType_.insert_or_assign(typeid(T), std::move(kind));
  }

  [[nodiscard]] const std::map<std::type_index, Kind>& kinds() const { return byType_; }
  [[nodiscard]] const Kind* Find(std::type_index type) const;
  [[nodiscard]] const Kind* Find(std::string_view name) const;

  // The registry of the program: asset kinds register here at start-up.
  static AssetRegistry& Global();

 private:
  std::map<std::type_index, Kind> byType_;
};

}  // namespace motorcade
