#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/math/vec.h"
#include "engine/scene/template.h"

namespace motorcade {

class GameObject;
class Scene;
class Transform;

// One reference inside a field value, resolved when the file was validated. The codec asks for
// its references in the same order every time it reads the value, so binding replays them.
struct BlueprintRef {
  int node = -1;       // the target object, or the object of the target component
  int component = -1;  // index among that object's components; -1 for an object reference
  TemplateRef tmpl;
  std::shared_ptr<const void> asset;
};

struct BlueprintField {
  const FieldInfo* info = nullptr;
  nlohmann::json value;
  std::vector<BlueprintRef> refs;
};

struct BlueprintComponent {
  const ComponentType* type = nullptr;
  bool enabled = true;
  std::vector<BlueprintField> fields;  // only the authored ones; the rest keep their defaults

  [[nodiscard]] const BlueprintField* FindField(std::string_view name) const;
};

struct BlueprintNode {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // physics layer, 0 to 31
  bool active = true;
  Vec3 position;
  Vec3 rotation;  // Euler angles in degrees, as authored
  Vec3 scale = Vec3::One();
  int parent = -1;
  std::vector<int> children;  // in authored order
  std::vector<BlueprintComponent> components;
  std::string file;  // where the object was authored, for check messages
  std::string pointer;

  [[nodiscard]] const BlueprintComponent* FindComponent(std::string_view typeName) const;
};

// A validated object tree (a scene's or a template's), ready to build. Nodes come parents first;
// every reference has been resolved to a node, so building cannot fail.
class Blueprint {
 public:
  Blueprint(std::string file, std::vector<BlueprintNode> nodes);

  [[nodiscard]] const std::string& file() const { return file_; }
  [[nodiscard]] const std::vector<BlueprintNode>& nodes() const { return nodes_; }
  [[nodiscard]] std::vector<int> roots() const;

  // Creates every object, then every component, then binds every field, all inside one build
  // batch so that creation steps run once the whole tree exists. Root objects go under `parent`
  // (their authored placement taken as local to it) or at the scene root. Returns the roots.
  std::vector<GameObject*> Build(Scene& scene, Transform* parent = nullptr) const;

 private:
  std::string file_;
  std::vector<BlueprintNode> nodes_;
};

}  // namespace motorcade
