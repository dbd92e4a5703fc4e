#pragma once

#include <functional>
#include <memory>
#include <string>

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

  Template(std::string name, Builder builder)
      : name_(std::move(name)), builder_(std::move(builder)) {}

  [[nodiscard]] const std::string& name() const { return name_; }
  GameObject& Build(Scene& scene, Transform* parent) const { return builder_(scene, parent); }

 private:
  std::string name_;
  Builder builder_;
};

using TemplateRef = std::shared_ptr<const Template>;

}  // namespace motorcade
