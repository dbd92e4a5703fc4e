#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace motorcade {

class GameObject;
class Scene;
class Transform;

// An authored object tree that is cloned at run time. The builder creates a fresh copy of the
// tree in `scene`, under `parent` (its authored placement taken as relative to the parent) or at
// the root; the scene runs the creation steps once the whole copy exists.
class Template {
 public:
  using Builder = std::function<GameObject&(Scene& scene, Transform* parent)>;
  // Whether the root of every copy carries a component of the given type.
  using RootQuery = std::function<bool(std::type_index type)>;

  Template(std::string name, Builder builder, RootQuery rootCarries = {})
      : name_(std::move(name)),
        builder_(std::move(builder)),
        rootCarries_(std::move(rootCarries)) {}

  [[nodiscard]] const std::string& name() const { return name_; }
  GameObject& Build(Scene& scene, Transform* parent) const { return builder_(scene, parent); }
  // Whether a copy's root will carry a T, known without building one; none when the template
  // cannot tell (a tree built by code).
  template <class T>
  [[nodiscard]] std::optional<bool> RootCarries() const {
    if (!rootCarries_) return std::nullopt;
    return rootCarries_(typeid(T));
  }

 private:
  std::string name_;
  Builder builder_;
  RootQuery rootCarries_;
};

using TemplateRef = std::shared_ptr<const Template>;

}  // namespace motorcade
