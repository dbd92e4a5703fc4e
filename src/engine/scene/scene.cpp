#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace motorcade {
namespace {

// The object and its descendants, parents before children.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex), scheduler_(engine.time()) {}

Scene::~Scene() {
  scheduler_.StopEverything();
  for (auto& object : objects_) {
    for (auto& c : object->components_) {
      c->destroyPending_ = true;
      c->OnDestroyed();
    }
  }
  for (auto& object : objects_) {
    for (auto& c : object->components_) c->life_.Expire();
    object->life_.Expire();
  }
  // Children may be deleted before their parents: cut the links first.
  for (auto& object : objects_) {
    object->transform_.parent_ = nullptr;
    object->transform_.children_.clear();
  }
  objects_.clear();
  systems_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *objects_.back();
  if (parent != nullptr) object.transform().SetParent(parent, false);
  return object;
}

GameObject& Scene::Instantiate(const Template& tmpl, Transform* parent) {
  BuildBatch batch(*this);
  return tmpl.Build(*this, parent);
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  MarkDestroyed(object);
  destroyQueue_.push_back(&object);
}

void Scene::MarkDestroyed(GameObject& object) {
  object.destroyPending_ = true;
  for (Transform* child : object.transform().children()) MarkDestroyed(child->gameObject());
}

void Scene::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  componentDestroyQueue_.push_back(&component);
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->tag_ == tag && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_) {
    if (o->tag_ == tag && o->activeInHierarchy()) found.push_back(o.get());
  }
  return found;
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->name_ == name && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_) {
    if (o->transform_.parent() == nullptr) roots.push_back(o.get());
  }
  return roots;
}

void Scene::Register(Component& component) {
  components_.push_back(&component);
  const std::type_index type = typeid(component);
  if (noFrameStepTypes_.contains(type)) {
    component.noFrameStep_ = true;
  } else {
    frameSteppers_.push_back(&component);
  }
  if (noLateFrameStepTypes_.contains(type)) {
    component.noLateFrameStep_ = true;
  } else {
    lateSteppers_.push_back(&component);
  }
  if (batchDepth_ > 0) {
    pendingCreate_.push_back(&component);
  } else {
    Create(component);
  }
}

void Scene::Create(Component& c) {
  if (c.created_ || c.destroyPending_ || !c.gameObject().activeInHierarchy()) return;
  c.created_ = true;
  c.OnCreate();
  UpdateActivation(c);  // lists it for its start step when it is on
}

void Scene::FlushCreation() {
  // Creation steps may add components (outside any batch), which are created at once.
  std::vector<Component*> pending;
  pending.swap(pendingCreate_);
  for (Component* c : pending) Create(*c);
}

void Scene::ActivationChanged(GameObject& root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* object : subtree) {
    const bool active = object->activeInHierarchy();
    // Index-based: a creation step may add components to its own object.
    for (std::size_t i = 0; i < object->components_.size(); ++i) {
      Component& c = *object->components_[i];
      if (!active) scheduler_.StopAll(c);
      if (active && !c.created_ && batchDepth_ == 0) {
        Create(c);
      } else {
        UpdateActivation(c);
      }
    }
  }
}

void Scene::UpdateActivation(Component& c) {
  const bool now = c.created_ && !c.destroyPending_ && c.isActiveAndEnabled();
  if (now == c.wasActive_) return;
  c.wasActive_ = now;
  if (now) {
    // A component created while switched off gets its start step once it is first switched on.
    if (!c.started_) pendingStart_.push_back(&c);
    c.OnActivated();
  } else {
    c.OnDeactivated();
  }
}

void Scene::RunStarts() {
  // Components switched off when their turn comes leave the list; switching them on lists them
  // again, so the list holds only what may start this frame.
  while (!pendingStart_.empty()) {
    startBatch_.clear();
    startBatch_.swap(pendingStart_);
    for (Component* c : startBatch_) {
      if (c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->OnStart();
    }
  }
}

namespace {

// Runs `step` on the components of `list` (those added meanwhile wait for the next frame); it
// returns true when the component's class turned out to have no such step. Such a component
// leaves the list, and so do all others of its class, started or not.
template <class Step>
void RunSteps(std::vector<Component*>& list, std::unordered_set<std::type_index>& stepless,
              Step step) {
  const std::size_t count = list.size();
  bool learned = false;
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c != nullptr && step(*c)) {
      learned = stepless.insert(typeid(*c)).second || learned;
    }
  }
  if (learned) {
    std::erase_if(list, [&stepless](Component* c) { return stepless.contains(typeid(*c)); });
  }
}

}  // namespace

void Scene::RunFrameSteps() {
  RunSteps(frameSteppers_, noFrameStepTypes_, [](Component& c) {
    if (!c.started_ || !c.isActiveAndEnabled()) return false;
    c.OnFrame();
    return c.noFrameStep_;
  });
}

void Scene::RunSequences() {
  scheduler_.ResumeDue();
}

void Scene::RunLateFrameSteps() {
  RunSteps(lateSteppers_, noLateFrameStepTypes_, [](Component& c) {
    if (!c.started_ || !c.isActiveAndEnabled()) return false;
    c.OnLateFrame();
    return c.noLateFrameStep_;
  });
}

void Scene::DeleteComponent(Component& c) {
  scheduler_.StopAll(c);
  if (c.wasActive_) {
    c.wasActive_ = false;
    c.OnDeactivated();
  }
  c.OnDestroyed();
  c.life_.Expire();
  // A creation batch opened by a destruction callback reads this list before the flush ends.
  std::erase(pendingCreate_, &c);
  deleted_.push_back(&c);
}

void Scene::UnlistDeleted() {
  if (deleted_.empty()) return;
  // One pass per list: erasing each component on its own cost the scene's component count for
  // every one destroyed, which a level destroying many per frame (ragdolls, effects) paid often.
  std::sort(deleted_.begin(), deleted_.end());
  const auto gone = [this](Component* c) {
    return std::binary_search(deleted_.begin(), deleted_.end(), c);
  };
  for (auto* list : {&components_, &frameSteppers_, &lateSteppers_, &pendingStart_}) {
    std::erase_if(*list, gone);
  }
  deleted_.clear();
}

void Scene::FlushDestroyed() {
  // Destruction callbacks may queue more destruction; keep going until nothing is left. The
  // deleted components leave the lists before their memory goes, so that no address they had
  // can be reused by a component made in a callback while they are still listed.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> components;
    components.swap(componentDestroyQueue_);
    std::vector<Component*> deleted;
    for (Component* c : components) {
      if (c->gameObject().destroyPending_) continue;  // goes with its object below
      DeleteComponent(*c);
      deleted.push_back(c);
    }
    UnlistDeleted();
    for (Component* c : deleted) {
      auto& owned = c->gameObject().components_;
      std::erase_if(owned, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }

    std::vector<GameObject*> roots;
    roots.swap(destroyQueue_);
    std::vector<GameObject*> doomed;
    for (GameObject* root : roots) {
      if (root->life_.Alive() && std::find(doomed.begin(), doomed.end(), root) == doomed.end()) {
        CollectSubtree(*root, doomed);
      }
    }
    for (GameObject* object : doomed) {
      object->destroyPending_ = true;
      for (auto& c : object->components_) DeleteComponent(*c);
    }
    UnlistDeleted();
    for (GameObject* object : doomed) {
      object->life_.Expire();
      if (Transform* parent = object->transform_.parent();
          parent != nullptr && !parent->gameObject().destroyPending_) {
        object->transform_.DetachFromParent();
      }
    }
    for (GameObject* object : doomed) {
      object->transform_.parent_ = nullptr;
      object->transform_.children_.clear();
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->life_.Alive(); });
  }
}

}  // namespace motorcade
