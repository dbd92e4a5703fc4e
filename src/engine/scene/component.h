#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/ref.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object_memory.h"
#include "engine/sequence/scheduler.h"

namespace motorcade {

class Animator;
class Collider;
class Engine;
class Scene;

// Base of every behaviour attached to a scene object. The engine calls the steps below at fixed
// points of the frame (docs/frame-order.md); each does nothing unless a subclass overrides it.
class Component {
 public:
  MOTORCADE_OBJECT_MEMORY
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  [[nodiscard]] GameObject& gameObject() const { return *object_; }
  [[nodiscard]] Transform& transform() const { return object_->transform(); }
  [[nodiscard]] Scene& scene() const { return object_->scene(); }
  [[nodiscard]] Engine& engine() const;

  // A disabled component keeps its data but gets no frame steps.
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  [[nodiscard]] bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }
  [[nodiscard]] bool destroyPending() const { return destroyPending_ || object_->destroyPending(); }
  // True for a component that never moves its object (a shape, a collider, a light, a sound);
  // false for every other, which may: a rigid body, an animation, any game behaviour. IsStatic
  // (static_object.h) reads it.
  [[nodiscard]] virtual bool leavesObjectStill() const { return false; }
  [[nodiscard]] const LifeToken& lifeToken() const { return life_; }

  // Runs the first step of `sequence` now and keeps the rest running on this component. The
  // sequence ends when it returns, when stopped through the handle, or when this component's
  // object is destroyed or deactivated. Refused (an empty handle) on an inactive object.
  SequenceHandle StartSequence(Sequence sequence);
  void StopAllSequences();

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    return object_->GetComponent<T>();
  }
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    return object_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    return object_->GetComponentsInChildren<T>(includeInactive);
  }

 protected:
  // When the component is created: at once for a component added at run time; after the whole
  // tree is built for scene loads and Instantiate. Deferred until first activation for objects
  // that start inactive.
  virtual void OnCreate() {}
  // Before the component's first frame step, once, in the first frame it is active and enabled.
  virtual void OnStart() {}
  // Every frame. (The base steps note that they ran: a component without its own step is then
  // left out of the scene's frame loop.)
  virtual void OnFrame() { noFrameStep_ = true; }
  // Every frame, after every frame step and the due sequences.
  virtual void OnLateFrame() { noLateFrameStep_ = true; }
  // A trigger contact began between a collider of this object and `other`.
  virtual void OnTriggerBegin(Collider& other) { (void)other; }
  // `animator` left a state that carries this component as its exit hook.
  virtual void OnStateExit(Animator& animator) { (void)animator; }
  // The component became active and enabled / stopped being so. Engine components use these to
  // join and leave their systems.
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}
  // The component or its object was destroyed: it stays, with its frame steps, until the end of
  // the frame. Engine components whose system must let go at once (the physics world: nothing on
  // its way out takes part in a physics step) leave it here.
  virtual void OnDestroyQueued() {}
  // Just before the component is deleted (object destroyed, component removed, scene unloaded).
  virtual void OnDestroyed() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class EngineHooks;

  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool wasActive_ = false;  // last reported by OnActivated / OnDeactivated
  bool destroyPending_ = false;
  bool noFrameStep_ = false;      // the class has no frame step of its own
  bool noLateFrameStep_ = false;  // nor a late one
  // Index in the scene's frame step / late frame step list; kNotListed when not in it.
  static constexpr uint32_t kNotListed = UINT32_MAX;
  uint32_t framePlace_ = kNotListed;
  uint32_t latePlace_ = kNotListed;
  LifeToken life_;
};

template <class T>
T* GameObject::As(Component* c) {
  const std::type_info& type = typeid(*c);
  if (&type == &typeid(T)) return static_cast<T*>(c);
  // Per thread: searches may run in several threads' scenes at once.
  struct NotA {
    std::array<const std::type_info*, 4> types{};
    std::size_t next = 0;
  };
  static thread_local NotA notA;
  for (const std::type_info* known : notA.types) {
    if (known == &type) return nullptr;
  }
  T* t = dynamic_cast<T*>(c);
  if (t == nullptr) notA.types[notA.next++ % notA.types.size()] = &type;
  return t;
}

// Lets engine subsystems (physics, animation, UI) deliver the protected steps to components.
class EngineHooks {
 public:
  // A component still waiting for its start step (made or switched on by an earlier contact of
  // the same delivery) took no part in the step that found the contact, and does not hear it.
  static void TriggerBegin(Component& c, Collider& other) {
    if (!c.started_ && c.isActiveAndEnabled()) return;
    c.OnTriggerBegin(other);
  }
  static void StateExit(Component& c, Animator& animator) { c.OnStateExit(animator); }
};

}  // namespace motorcade
