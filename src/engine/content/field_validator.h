#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/blueprint.h"
#include "engine/core/field_codec.h"

namespace motorcade {

class ContentLibrary;

// The objects a file's references can name: its own object tree.
class ReferenceScope {
 public:
  virtual ~ReferenceScope() = default;
  // The node that `ref` ("#id", "#id/Child", "Root/Child/...") names; refuses through `reader`.
  virtual int FindNode(const std::string& ref, FieldReader& reader) const = 0;
  [[nodiscard]] virtual const BlueprintNode& Node(int index) const = 0;
};

// Reads one authored value with the field codecs while a file is validated: it keeps the JSON
// pointer of the value being read, refuses with a ContentError, and resolves and records every
// reference (Blueprint binds them later). Without a scope (asset files) object references are
// refused.
class FieldValidator final : public FieldReader {
 public:
  FieldValidator(ContentLibrary& library, const ReferenceScope* scope, std::string file,
                 nlohmann::json::json_pointer at);

  [[noreturn]] void Fail(const std::string& expected) override;
  void EnterIndex(std::size_t index) override;
  void LeaveIndex() override;
  void EnterKey(const std::string& key) override;
  void LeaveKey() override;
  GameObject* ResolveObject(const nlohmann::json& ref) override;
  Component* ResolveComponent(const nlohmann::json& ref, std::type_index type,
                              const std::string& typeName) override;
  Component* ResolveComponentMatching(const nlohmann::json& ref, ComponentMatch matches,
                                      std::type_index type, const std::string& typeName) override;
  TemplateRef ResolveTemplate(const nlohmann::json& ref) override;
  std::shared_ptr<const void> ResolveAsset(const nlohmann::json& ref,
                                           std::type_index type) override;

  [[nodiscard]] std::vector<BlueprintRef> TakeRefs() { return std::move(refs_); }
  [[nodiscard]] const nlohmann::json::json_pointer& at() const { return at_; }

 private:
  Component* FindComponent(const nlohmann::json& ref,
                           const std::function<bool(const Component&)>& matches,
                           std::type_index type);

  ContentLibrary& library_;
  const ReferenceScope* scope_;
  std::string file_;
  nlohmann::json::json_pointer at_;
  std::vector<BlueprintRef> refs_;
};

}  // namespace motorcade
