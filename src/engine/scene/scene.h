#pragma once

#include <exception>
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

  // Active objects only, in creation order; objects on their way out (destroyed this frame, or
  // below one that was) are passed over by these searches, though they stay until the frame ends.
  [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
  [[nodiscard]] std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  [[nodiscard]] GameObject* Find(std::string_view name) const;
  // Every T on an active object not on its way out, in creation order of the objects.
  template <class T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> found;
    for (const auto& o : objects_) {
      if (Findable(*o)) {
        for (T* t : o->GetComponents<T>()) found.push_back(t);
      }
    }
    return found;
  }
  template <class T>
  [[nodiscard]] T* FindObjectOfType() const {
    for (const auto& o : objects_) {
      if (Findable(*o)) {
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
  // order the components were added, when the outermost batch ends. A creation step that throws
  // (a store that cannot be written) passes the exception on to whoever loads the scene; a batch
  // left by an exception runs no creation steps.
  class BuildBatch {
   public:
    explicit BuildBatch(Scene& scene)
        : scene_(scene), exceptionsBefore_(std::uncaught_exceptions()) {
      ++scene_.batchDepth_;
    }
    ~BuildBatch() noexcept(false) {
      if (--scene_.batchDepth_ == 0 && std::uncaught_exceptions() == exceptionsBefore_) {
        scene_.FlushCreation();
      }
    }
    BuildBatch(const BuildBatch&) = delete;
    BuildBatch& operator=(const BuildBatch&) = delete;

   private:
    Scene& scene_;
    int exceptionsBefore_;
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

  // What the scene's searches may answer: active and not on its way out.
  static bool Findable(const GameObject& o) { return o.activeInHierarchy() && !o.destroyPending(); }
  void Register(Component& component);
  void Create(Component& component);
  void FlushCreation();
  // Reports activation changes below `root` after its active flag changed.
  void ActivationChanged(GameObject& root);
  void UpdateActivation(Component& component);
  class StepList;
  // Asks the memory for the part of `component` that the step loops and most steps read.
  static void FetchAhead(const Component& component);
  // Runs `step` on the components of `list` (those added meanwhile wait for the next frame); it
  // returns true when the component's class turned out to have no such step. Such a component
  // leaves the list, and so do all others of its class, started or not.
  template <class Step>
  static void RunSteps(StepList& list, std::unordered_set<std::type_index>& stepless, Step step);
  void MarkDestroyed(GameObject& object);
  void DeleteComponent(Component& component);
  // Takes the components deleted since the last call out of the starts still waiting; called
  // before their memory is given back.
  void UnlistDeleted();
  // Takes the objects whose life has ended out of the list; `doomed` holds them all.
  void EraseObjects(const std::vector<GameObject*>& doomed);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  Scheduler scheduler_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  uint64_t nextSerial_ = 0;

  // The started components whose class may have a frame step (or a late one), in the order they
  // were added to their objects. A component waits outside the list until its start step, since
  // no step runs before it: a crowd's limbs kept switched off cost the loops nothing. Each listed
  // component keeps its place in the list, so a deleted one leaves a hole there at once instead
  // of a pass over the list; the holes are closed once they are a good part of it.
  class StepList {
   public:
    explicit StepList(uint32_t Component::*place) : place_(place) {}
    // Keeps `c` waiting, with its rank among all components added (`order`), until it starts.
    void Wait(Component& c, uint32_t order);
    // `c` has started: it joins the list, at its rank, when the next loop begins.
    void Started(Component& c);
    // Places the components started since the last call, passing over those of a class in
    // `stepless`; the order of those already listed stays.
    void Join(const std::unordered_set<std::type_index>& stepless);
    void Remove(Component& c);
    // Takes out the holes and the components `gone` says, keeping the order.
    template <class Pred>
    void EraseIf(Pred gone);
    // Drops the joining components in `deleted` (sorted), before their memory is given back.
    void ForgetDeleted(const std::vector<Component*>& deleted);
    [[nodiscard]] std::vector<Component*>& items() { return items_; }

    // A place with this bit holds a waiting component's rank rather than its index.
    static constexpr uint32_t kWaiting = 0x80000000u;

   private:
    uint32_t Component::*place_;      // the member of Component holding its index in this list
    std::vector<Component*> items_;   // nullptr: a deleted component's hole
    std::vector<uint32_t> orders_;    // the rank of each item (the loops never read it)
    std::vector<Component*> joining_;  // started since the last Join, still waiting
    std::size_t holes_ = 0;
  };
  StepList frameSteppers_{&Component::framePlace_};
  StepList lateSteppers_{&Component::latePlace_};
  // Classes seen to have no frame step / late frame step of their own: their components leave
  // the loops (or never join) even if they never ran, such as colliders kept disabled.
  std::unordered_set<std::type_index> noFrameStepTypes_;
  std::unordered_set<std::type_index> noLateFrameStepTypes_;
  uint32_t nextStepOrder_ = 0;  // the rank of the next component added
  std::vector<Component*> pendingCreate_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;  // the starts being run; kept to reuse its storage
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  int batchDepth_ = 0;
  std::vector<Component*> deleted_;  // deleted, still among the waiting starts until UnlistDeleted
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemsByType_;
};

}  // namespace motorcade
