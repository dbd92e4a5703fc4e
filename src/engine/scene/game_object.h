#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/prefetch.h"
#include "engine/core/ref.h"
#include "engine/scene/layer_matrix.h"
#include "engine/scene/object_memory.h"
#include "engine/scene/transform.h"

namespace motorcade {

class Component;
class Scene;

// A node of the scene: a name, a tag, an active flag, a transform and components. Objects are
// created and destroyed through their Scene; destruction takes effect at the end of the frame.
class alignas(kCacheLine) GameObject {
 public:
  MOTORCADE_OBJECT_MEMORY
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // The physics layer, 0 to kLayerCount - 1: the world's layer matrix says which layers' colliders
  // and bodies meet. Changing it takes effect at the next physics step.
  static constexpr int kLayerCount = LayerMatrix::kLayerCount;
  [[nodiscard]] int layer() const { return layer_; }
  // Throws std::out_of_range for a layer outside 0 to kLayerCount - 1.
  void SetLayer(int layer);

  // The object's own flag; it is active in the scene only when all its ancestors are too.
  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  // Kept up to date by SetActive and re-parenting, so reading it costs no walk up the chain.
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  // Deactivating ends the timed sequences of every component that stops being active.
  void SetActive(bool active);

  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }
  // Asks the memory for what a frame reads of the object (its scene, its flags and its
  // transform's pose: two cache lines) without waiting: loops over a crowd call it for objects a
  // few items ahead.
  void FetchAhead() const {
    const auto* start = reinterpret_cast<const char*>(this);
    const auto* end = static_cast<const char*>(transform_.readEnd());
    FetchLines(start, static_cast<std::size_t>(end - start));
  }
  [[nodiscard]] Scene& scene() const { return scene_; }
  // True once Destroy was called; the object goes at the end of the frame.
  [[nodiscard]] bool destroyPending() const { return destroyPending_; }
  [[nodiscard]] const LifeToken& lifeToken() const { return life_; }
  // Grows with every object the scene creates: sorting by it gives the creation order.
  [[nodiscard]] uint64_t creationOrder() const { return serial_; }

  // Adds a component; its creation step runs at once, or when the current build batch ends
  // (scene loads and Instantiate build whole trees before any creation step runs).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& AddComponent(std::unique_ptr<Component> component);

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
    return components_;
  }

  // First component of type T on this object, or nullptr.
  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = As<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* t = As<T>(c.get())) found.push_back(t);
    }
    return found;
  }
  // `c` as a T, or nullptr: what dynamic_cast answers, which depends only on the class of `c`
  // (every component holds one Component). The searches above ask it of every component they
  // pass, several times a frame for a crowd's limbs: a component of exactly T is answered by its
  // class's identity, and the last few classes seen not to be a T are answered from memory,
  // without the walk over the class's bases.
  template <class T>
  [[nodiscard]] static T* As(Component* c);
  // First T on this object or, depth first in child order, on its descendants. Inactive
  // descendants are skipped unless `includeInactive`; descendants on their way out (destroyed
  // this frame, with what lies below them) always are, unless this object is on its way out
  // too: a replacement made under the same parent is found, not the object it replaces.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    return FindInChildren<T>(includeInactive, destroyPending_);
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive, destroyPending_);
    return found;
  }

 private:
  friend class Scene;
  friend class Transform;
  // Recomputes the cached hierarchy flag of this object and, where it changed, its descendants.
  void RefreshActiveInHierarchy();

  // The searches below this object; `withLeaving` also walks objects on their way out.
  template <class T>
  T* FindInChildren(bool includeInactive, bool withLeaving) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const Transform* child : transform_.children()) {
      const GameObject& below = child->gameObject();
      if (below.destroyPending_ && !withLeaving) continue;
      if (T* t = below.FindInChildren<T>(includeInactive, withLeaving)) return t;
    }
    return nullptr;
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive, bool withLeaving) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) found.push_back(t);
    for (const Transform* child : transform_.children()) {
      const GameObject& below = child->gameObject();
      if (below.destroyPending_ && !withLeaving) continue;
      below.CollectInChildren(found, includeInactive, withLeaving);
    }
  }

  // What the frame's loops read of every object comes first, so that it spans as few cache
  // lines as it can: the flags, the layer and the transform; the name and tag last.
  Scene& scene_;
  uint8_t layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  LifeToken life_;
  uint64_t serial_ = 0;  // creation order in the scene, whose list of objects is sorted by it
  std::string name_;
  std::string tag_ = "Untagged";
};

}  // namespace motorcade
