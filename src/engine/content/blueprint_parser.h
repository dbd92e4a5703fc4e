#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/blueprint.h"
#include "engine/content/field_validator.h"

namespace motorcade {

class ContentLibrary;

// A physics layer as content files write it: an integer from 0 to LayerMatrix::kLayerCount - 1.
// Scene and template objects and physics.json's layer pairs are read with the same rule.
[[nodiscard]] bool IsPhysicsLayer(const nlohmann::json& value);
// What a refusal of a value that is not a layer says was expected.
[[nodiscard]] std::string PhysicsLayerExpected();

// Turns one scene or template file into a Blueprint, refusing it at the first value that is not
// as expected. First the object tree is laid out (template instances expanded, their overrides
// applied), then every authored field is read by its codec into a detached component, so that
// references can name any object of the file, wherever it stands.
class BlueprintParser final : public ReferenceScope {
 public:
  BlueprintParser(ContentLibrary& library, std::string file);

  // {"objects": [<object>, ...]}
  std::shared_ptr<Blueprint> ParseScene(const nlohmann::json& doc);
  // <object>: the template's one root.
  std::shared_ptr<Blueprint> ParseTemplate(const nlohmann::json& doc);

  int FindNode(const std::string& ref, FieldReader& reader) const override;
  [[nodiscard]] const BlueprintNode& Node(int index) const override { return nodes_[index]; }

 private:
  using Pointer = nlohmann::json::json_pointer;
  struct PendingFields {
    int node;
    int component;
    const nlohmann::json* fields;
    Pointer at;
  };

  [[noreturn]] void Refuse(const Pointer& at, const std::string& problem) const;
  void CheckKeys(const nlohmann::json& def, const Pointer& at,
                 std::initializer_list<const char*> keys, const char* what) const;
  int ParseObject(const nlohmann::json& def, const Pointer& at, int parent, int depth);
  int ExpandInstance(const nlohmann::json& def, const Pointer& at, int parent, int depth);
  void ParseHeader(const nlohmann::json& def, const Pointer& at, BlueprintNode& node);
  void ParseId(const nlohmann::json& def, const Pointer& at, int node);
  void ParseComponents(const nlohmann::json& list, const Pointer& at, int node);
  void ParseChildren(const nlohmann::json& list, const Pointer& at, int parent, int depth);
  void ParseOverrides(const nlohmann::json& overrides, const Pointer& at, int root);
  void ValidateFields(const PendingFields& pending);
  Vec3 ReadVec3(const nlohmann::json& value, const Pointer& at);
  // The one child of `parent` (or root object, for -1) called `name`; -1 if none, -2 if several.
  [[nodiscard]] int ChildNamed(int parent, const std::string& name) const;

  ContentLibrary& library_;
  std::string file_;
  std::vector<BlueprintNode> nodes_;
  std::map<std::string, int> ids_;
  std::map<std::string, std::string> idPointers_;
  std::vector<PendingFields> pending_;
};

}  // namespace motorcade
