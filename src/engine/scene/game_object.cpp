/*
 * Keeps each object's cached hierarchy flag in step with its own flag and its parent's cached one,
 * and hands activation changes and new components to the scene, which runs their callbacks.
 */
#include "engine/scene/game_object.h"

#include <stdexcept>

#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace motorcade {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_.parent();
  const bool now = activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // the descendants already agree with it
  activeInHierarchy_ = now;
  for (Transform* child : transform_.children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    throw std::out_of_range("layer " + std::to_string(layer) + " of \"" + name_ +
                            "\" is outside 0 to " + std::to_string(kLayerCount - 1));
  }
  layer_ = static_cast<uint8_t>(layer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // The cached flags must be updated first: ActivationChanged reads them to decide which
  // components to switch on or off.
  RefreshActiveInHierarchy();
  scene_.ActivationChanged(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  // Outside a build batch this may run OnCreate at once, so owner and list entry are set before
  // it.
  scene_.Register(c);
  return c;
}

}  // namespace motorcade
