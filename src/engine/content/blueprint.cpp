/*
 * Turns a validated node list into live scene objects in two passes. The first creates objects
 * with their components and notes each object under its node index; the second reads the authored
 * fields through BindReader, which answers reference requests from the recorded refs and ignores
 * the JSON it is handed. Binding waits for the first pass because a reference may point to a node
 * that comes later in the list.
 */
#include "engine/content/blueprint.h"

#include <stdexcept>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

// Hands the codecs the references recorded at validation, now pointing at the built objects.
class BindReader final : public FieldReader {
 public:
  BindReader(const std::vector<GameObject*>& made, const BlueprintField& field)
      : made_(made), field_(field) {}

  [[noreturn]] void Fail(const std::string& expected) override {
    // Validation read the same value with the same codec: reaching this is a loader bug.
    throw std::logic_error("field \"" + field_.info->name +
                           "\" failed while binding a validated scene: expected " + expected);
  }
  void EnterIndex(std::size_t) override {}
  void LeaveIndex() override {}
  GameObject* ResolveObject(const nlohmann::json&) override { return made_[Next().node]; }
  Component* ResolveComponent(const nlohmann::json&, std::type_index, const std::string&) override {
    const BlueprintRef& ref = Next();
    return made_[ref.node]->components()[ref.component].get();
  }
  TemplateRef ResolveTemplate(const nlohmann::json&) override { return Next().tmpl; }
  std::shared_ptr<const void> ResolveAsset(const nlohmann::json&, std::type_index) override {
    return Next().asset;
  }

 private:
  // Steps through the recorded references in order. With two recorded, the first call returns
  // refs[0], the second refs[1], and a third ends in Fail.
  const BlueprintRef& Next() {
    if (next_ >= field_.refs.size()) Fail("as many references as at validation");
    return field_.refs[next_++];
  }

  const std::vector<GameObject*>& made_;
  const BlueprintField& field_;
  std::size_t next_ = 0;
};

}  // namespace

const BlueprintField* BlueprintComponent::FindField(std::string_view name) const {
  for (const auto& f : fields) {
    if (f.info->name == name) return &f;
  }
  return nullptr;
}

// With several components of one type, the first in the list is returned, whether it is enabled or
// not.
const BlueprintComponent* BlueprintNode::FindComponent(std::string_view typeName) const {
  for (const auto& c : components) {
    if (c.type->name == typeName) return &c;
  }
  return nullptr;
}

Blueprint::Blueprint(std::string file, std::vector<BlueprintNode> nodes)
    : file_(std::move(file)), nodes_(std::move(nodes)) {}

std::vector<int> Blueprint::roots() const {
  std::vector<int> roots;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].parent < 0) roots.push_back(static_cast<int>(i));
  }
  return roots;
}

std::vector<GameObject*> Blueprint::Build(Scene& scene, Transform* parent) const {
  Scene::BuildBatch batch(scene);
  std::vector<GameObject*> made(nodes_.size());
  std::vector<GameObject*> roots;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const BlueprintNode& node = nodes_[i];
    // Parents come first in the list, so made[node.parent] is already filled here; a child placed
    // before its parent would dereference null.
    Transform* under = node.parent < 0 ? parent : &made[node.parent]->transform();
    GameObject& object = scene.CreateObject(node.name, under);
    object.SetTag(node.tag);
    object.SetLayer(node.layer);
    object.transform().SetLocalPosition(node.position);
    object.transform().SetLocalRotation(Quat::Euler(node.rotation));
    object.transform().SetLocalScale(node.scale);
    if (!node.active) object.SetActive(false);
    for (const BlueprintComponent& c : node.components) {
      Component& component = object.AddComponent(c.type->create());
      if (!c.enabled) component.SetEnabled(false);
    }
    made[i] = &object;
    if (node.parent < 0) roots.push_back(&object);
  }
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const auto& components = nodes_[i].components;
    for (std::size_t k = 0; k < components.size(); ++k) {
      // The index k serves both lists, so the object must hold its components in the blueprint's
      // order, with none inserted before them.
      Component& component = *made[i]->components()[k];
      for (const BlueprintField& field : components[k].fields) {
        // Each field needs a fresh reader, since the cursor must start at that field's first
        // reference.
        BindReader reader(made, field);
        field.info->read(component, field.value, reader);
      }
    }
  }
  return roots;
}

}  // namespace motorcade
