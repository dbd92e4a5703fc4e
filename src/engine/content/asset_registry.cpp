/*
 * Keeps asset kinds in one map keyed by C++ type; lookup goes straight by type or scans for a
 * name, and an unknown kind gives null.
 */
#include "engine/content/asset_registry.h"

namespace motorcade {

const AssetRegistry::Kind* AssetRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : &it->second;
}

const AssetRegistry::Kind* AssetRegistry::Find(std::string_view name) const {
  for (const auto& [type, kind] : byType_) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

AssetRegistry& AssetRegistry::Global() {
  static AssetRegistry registry;
  return registry;
}

}  // namespace motorcade
