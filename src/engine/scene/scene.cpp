#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/prefetch.h"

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
  object.serial_ = nextSerial_++;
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
  if (!object.destroyPending_) {
    object.destroyPending_ = true;
    for (const auto& c : object.components_) {
      if (!c->destroyPending_) c->OnDestroyQueued();
    }
  }
  for (Transform* child : object.transform().children()) MarkDestroyed(child->gameObject());
}

void Scene::Destroy(Component& component) {
  if (component.destroyPending_) return;
  const bool told = component.destroyPending();  // its object's destruction told it already
  component.destroyPending_ = true;
  componentDestroyQueue_.push_back(&component);
  if (!told) component.OnDestroyQueued();
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->tag_ == tag && Findable(*o)) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_) {
    if (o->tag_ == tag && Findable(*o)) found.push_back(o.get());
  }
  return found;
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->name_ == name && Findable(*o)) return o.get();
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

void Scene::StepList::Wait(Component& c, uint32_t order) {
  c.*place_ = kWaiting | order;
}

void Scene::StepList::Started(Component& c) {
  if (c.*place_ != Component::kNotListed) joining_.push_back(&c);
}

void Scene::StepList::Join(const std::unordered_set<std::type_index>& stepless) {
  if (joining_.empty()) return;
  std::vector<std::pair<uint32_t, Component*>> joiners;
  joiners.reserve(joining_.size());
  for (Component* c : joining_) {
    uint32_t& place = c->*place_;
    if (place == Component::kNotListed || (place & kWaiting) == 0) continue;
    if (stepless.contains(typeid(*c))) {
      place = Component::kNotListed;
      continue;
    }
    joiners.emplace_back(place & ~kWaiting, c);
  }
  joining_.clear();
  if (joiners.empty()) return;
  std::sort(joiners.begin(), joiners.end());
  // One pass over the list, in the frames in which something started (a level's first frame, a
  // knock-down's limbs, an effect): the list and the joiners, both in rank order, are merged, and
  // the holes closed on the way.
  std::vector<Component*> items;
  std::vector<uint32_t> orders;
  items.reserve(items_.size() - holes_ + joiners.size());
  orders.reserve(items.capacity());
  std::size_t j = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == nullptr) continue;
    for (; j < joiners.size() && joiners[j].first < orders_[i]; ++j) {
      items.push_back(joiners[j].second);
      orders.push_back(joiners[j].first);
    }
    items.push_back(items_[i]);
    orders.push_back(orders_[i]);
  }
  for (; j < joiners.size(); ++j) {
    items.push_back(joiners[j].second);
    orders.push_back(joiners[j].first);
  }
  items_.swap(items);
  orders_.swap(orders);
  holes_ = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->*place_ = static_cast<uint32_t>(i);
}

void Scene::StepList::ForgetDeleted(const std::vector<Component*>& deleted) {
  if (joining_.empty()) return;
  std::erase_if(joining_, [&deleted](Component* c) {
    return std::binary_search(deleted.begin(), deleted.end(), c);
  });
}

void Scene::StepList::Remove(Component& c) {
  uint32_t& place = c.*place_;
  if (place == Component::kNotListed) return;
  if ((place & kWaiting) != 0) {  // not in the list yet; Join passes it over
    place = Component::kNotListed;
    return;
  }
  items_[place] = nullptr;
  place = Component::kNotListed;
  // Closing the holes costs a pass over the list: once a quarter of it is holes, that pass is
  // paid by the deletions that made them.
  if (++holes_ * 4 >= items_.size()) EraseIf([](Component&) { return false; });
}

template <class Pred>
void Scene::StepList::EraseIf(Pred gone) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Component* c = items_[i];
    if (c == nullptr) continue;
    if (gone(*c)) {
      c->*place_ = Component::kNotListed;
      continue;
    }
    c->*place_ = static_cast<uint32_t>(kept);
    orders_[kept] = orders_[i];
    items_[kept++] = c;
  }
  items_.resize(kept);
  orders_.resize(kept);
  holes_ = 0;
}

void Scene::Register(Component& component) {
  const std::type_index type = typeid(component);
  const uint32_t order = nextStepOrder_++;
  if (noFrameStepTypes_.contains(type)) {
    component.noFrameStep_ = true;
  } else {
    frameSteppers_.Wait(component, order);
  }
  if (noLateFrameStepTypes_.contains(type)) {
    component.noLateFrameStep_ = true;
  } else {
    lateSteppers_.Wait(component, order);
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
      // A component on its way out never starts: its start step could claim what its
      // destruction would never give back.
      if (c->started_ || !c->isActiveAndEnabled() || c->destroyPending()) continue;
      c->started_ = true;
      frameSteppers_.Started(*c);
      lateSteppers_.Started(*c);
      c->OnStart();
    }
  }
}

namespace {

// How many components ahead the step loops fetch the next ones' memory.
constexpr std::size_t kFetchAhead = 4;
// The part of a component fetched ahead: four lines, so that a behaviour of 256 bytes (the base,
// its fields and the handles it reads every frame) is all asked for; three left its last line
// to be waited for in every frame.
constexpr std::size_t kComponentBytes = 4 * kCacheLine;

}  // namespace

void Scene::FetchAhead(const Component& component) {
  // The base and the first fields of the class: game components with a frame step are small.
  FetchLines(&component, kComponentBytes);
}

template <class Step>
void Scene::RunSteps(StepList& list, std::unordered_set<std::type_index>& stepless, Step step) {
  // Index-based and up to the length at the start: a step may add components (they wait for
  // the next frame) and so move the list's storage.
  list.Join(stepless);
  std::vector<Component*>& items = list.items();
  const std::size_t count = items.size();
  bool learned = false;
  for (std::size_t i = 0; i < count; ++i) {
    // A large scene's components are far apart in memory and each step first reads the
    // component and its object: ask for those a few components ahead, so that the waits overlap
    // instead of adding up (nothing is deleted during the walk, so the pointers are good).
    if (i + kFetchAhead < count) {
      if (const Component* ahead = items[i + kFetchAhead]) FetchAhead(*ahead);
    }
    if (i + kFetchAhead / 2 < count) {
      if (const Component* ahead = items[i + kFetchAhead / 2]) ahead->object_->FetchAhead();
    }
    Component* c = items[i];
    if (c != nullptr && step(*c)) {
      learned = stepless.insert(typeid(*c)).second || learned;
    }
  }
  if (learned) {
    list.EraseIf([&stepless](Component& c) { return stepless.contains(typeid(c)); });
  }
}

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
  frameSteppers_.Remove(c);
  lateSteppers_.Remove(c);
  deleted_.push_back(&c);
}

void Scene::UnlistDeleted() {
  // The step lists have let the deleted go already; the starts still waiting (few, but many
  // deleted at once when a level unloads its ragdolls) are matched in one pass.
  if (deleted_.empty()) return;
  std::sort(deleted_.begin(), deleted_.end());
  if (!pendingStart_.empty()) {
    std::erase_if(pendingStart_, [this](Component* c) {
      return std::binary_search(deleted_.begin(), deleted_.end(), c);
    });
  }
  frameSteppers_.ForgetDeleted(deleted_);
  lateSteppers_.ForgetDeleted(deleted_);
  deleted_.clear();
}

void Scene::EraseObjects(const std::vector<GameObject*>& doomed) {
  // The list is in creation order: only the part from the oldest doomed object on is walked,
  // which for effects and other short-lived objects is the end of a large scene.
  const auto bySerial = [](const std::unique_ptr<GameObject>& o, uint64_t serial) {
    return o->serial_ < serial;
  };
  auto first = objects_.end();
  for (const GameObject* object : doomed) {
    first = std::min(first, std::lower_bound(objects_.begin(), first, object->serial_, bySerial));
  }
  objects_.erase(
      std::remove_if(first, objects_.end(),
                     [](const std::unique_ptr<GameObject>& o) { return !o->life_.Alive(); }),
      objects_.end());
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
    EraseObjects(doomed);
  }
}

}  // namespace motorcade
