#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_system.h"
#include "engine/scene/template.h"
#include "engine/sequence/scheduler.h"

namespace motorcade {

class Engine;

// A loaded level: it owns its objects, their components, the scheduler of their sequences and
// the scene's engine systems.
class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] Engine& engine() const { return engine_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int buildIndex() const { return buildIndex_; }
  [[nodiscard]] Scheduler& scheduler() { return scheduler_; }

  // Creates an empty object at the root or under `parent` (local placement at the origin).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Clones `tmpl` under `parent` or at the root; creation steps run once the clone is complete.
  GameObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);
  // Queues the object and its descendants for destruction at the end of the frame.
  void Destroy(GameObject& object);
  // Queues one component for removal at the end of the frame.
  void Destroy(Component& component);

  // Active objects only, in creation order.
  [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
  [[nodiscard]] std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  [[nodiscard]] GameObject* Find(std::string_view name) const;
  // Every T on an active object, in creation order of the objects.
  template <class T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> found;
    for (const auto& o : objects_) {
      if (o->activeInHierarchy()) {
        for (T* t : o->GetComponents<T>()) found.push_back(t);
      }
    }
    return found;
  }
  template <class T>
  [[nodiscard]] T* FindObjectOfType() const {
    for (const auto& o : objects_) {
      if (o->activeInHierarchy()) {
        if (T* t = o->GetComponent<T>()) return t;
      }
    }
    return nullptr;
  }

  // Every object of the scene (active or not), in creation order.
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  [[nodiscard]] std::vector<GameObject*> RootObjects() const;

  // The scene's system of type T, created on first use.
  template <class T>
  T& System() {
    auto it = systemsByType_.find(typeid(T));
    if (it != systemsByType_.end()) return static_cast<T&>(*it->second);
    auto system = std::make_unique<T>(*this);
    T& ref = *system;
    systemsByType_.emplace(typeid(T), system.get());
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  [[nodiscard]] T* FindSystem() const {
    auto it = systemsByType_.find(typeid(T));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Calls `fn` with every system in creation order; a system created meanwhile is included.
  template <class Fn>
  void ForEachSystem(Fn&& fn) {
    for (std::size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i]);
  }

  // While a BuildBatch lives, added components wait with their creation steps; they run, in the
  // order the components were added, when the outermost batch ends.
  class BuildBatch {
   public:
    explicit BuildBatch(Scene& scene) : scene_(scene) { ++scene_.batchDepth_; }
    ~BuildBatch() {
      if (--scene_.batchDepth_ == 0) scene_.FlushCreation();
    }
    BuildBatch(const BuildBatch&) = delete;
    BuildBatch& operator=(const BuildBatch&) = delete;

   private:
    Scene& scene_;
  };

  // Frame phases, called by Engine::Step in the documented order.
  void RunStarts();
  void RunFrameSteps();
  void RunSequences();
  void RunLateFrameSteps();
  void FlushDestroyed();

 private:
  friend class GameObject;
  friend class Component;

  void Register(Component& component);
  void Create(Component& component);
  void FlushCreation();
  // Reports activation changes below `root` after its active flag changed.
  void ActivationChanged(GameObject& root);
  void UpdateActivation(Component& component);
  void MarkDestroyed(GameObject& object);
  void DeleteComponent(Component& component);
  // Takes the components deleted since the last call out of the scene's lists, in one pass per
  // list; called before their memory is given back.
  void UnlistDeleted();

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  Scheduler scheduler_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // every live component, in creation order
  // The components whose class may have a frame step / a late frame step, in creation order.
  std::vector<Component*> frameSteppers_;
  std::vector<Component*> lateSteppers_;
  // Classes seen to have no frame step / late frame step of their own: their components leave
  // the loops (or never join) even if they never ran, such as colliders kept disabled.
  std::unordered_set<std::type_index> noFrameStepTypes_;
  std::unordered_set<std::type_index> noLateFrameStepTypes_;
  std::vector<Component*> pendingCreate_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;  // the starts being run; kept to reuse its storage
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  int batchDepth_ = 0;
  std::vector<Component*> deleted_;  // deleted, still in the lists until UnlistDeleted
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemsByType_;
};

}  // namespace motorcade
