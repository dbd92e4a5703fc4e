// The records and dense tables: a collider or body joins the world as a record, is switched on and
// off, and leaves it; records of gone components are dropped before the next step and freed in
// batches.

#include <algorithm>
#include <vector>

#include "engine/physics/world_state.h"

namespace motorcade {
namespace {

// Counts `gone` as records to free and frees all such records of `owned` (those whose
// component is gone) once they are half of it.
template <class Owned, class Entry>
void FreeGone(std::vector<Owned>& owned, std::vector<Entry*>& gone, std::size_t& unfreed) {
  unfreed += gone.size();
  gone.clear();
  if (2 * unfreed < owned.size()) return;
  std::erase_if(owned, [](const auto& e) { return e->component() == nullptr; });
  unfreed = 0;
}

// Removes the entries `gone` from `list`, comparing addresses only: the list's entries are
// not read.
template <class Entry>
void DropFromList(std::vector<Entry*>& list, std::vector<Entry*>& gone) {
  if (gone.empty() || list.empty()) return;
  std::sort(gone.begin(), gone.end());
  std::erase_if(list,
                [&gone](Entry* e) { return std::binary_search(gone.begin(), gone.end(), e); });
}

}  // namespace

void PhysicsWorld::Register(Collider& collider) {
  auto entry = impl_->colliderPool.Make();
  entry->collider = &collider;
  entry->owner = &collider.gameObject();
  entry->id = impl_->nextId++;
  collider.entry_ = entry.get();
  collider.creationId_ = entry->id;
  impl_->colliders.push_back(std::move(entry));
}

void PhysicsWorld::SetLive(Collider& collider, bool live) {
  if (!collider.entry_) return;
  collider.entry_->live = live;
  if (live && !collider.entry_->listed) {
    collider.entry_->listed = true;
    impl_->joining.push_back(collider.entry_);
  }
  // Leaving the world ends its overlaps, so meeting again (even before the next step) begins
  // anew: its pairs are all tested again when it is back.
  if (!live) {
    if (collider.crowdIndex_ != UINT32_MAX) impl_->LeaveCrowd(collider);
    impl_->left.push_back(collider.entry_->id);
    collider.entry_->rejoins = true;
  }
}

void PhysicsWorld::Unregister(Collider& collider) {
  if (!collider.entry_) return;
  SetLive(collider, false);
  collider.entry_->collider = nullptr;
  impl_->goneColliders.push_back(collider.entry_);
  collider.entry_ = nullptr;
}

void PhysicsWorld::Register(Rigidbody& body) {
  auto entry = impl_->bodyPool.Make();
  entry->rigidbody = &body;
  entry->owner = &body.gameObject();
  entry->id = impl_->nextId++;
  body.entry_ = entry.get();
  impl_->ListBody(*entry);
  impl_->bodies.push_back(std::move(entry));
  Impl::CarriersChanged(body);
}

void PhysicsWorld::SetLive(Rigidbody& body, bool live) {
  if (!body.entry_) return;
  body.entry_->live = live;
  impl_->ListBody(*body.entry_);
  Impl::CarriersChanged(body);
}

void PhysicsWorld::Unregister(Rigidbody& body) {
  if (!body.entry_) return;
  Impl::CarriersChanged(body);
  body.entry_->live = false;
  body.entry_->rigidbody = nullptr;
  impl_->goneBodies.push_back(body.entry_);
  body.entry_ = nullptr;
}

void PhysicsWorld::KinematicSwitched(Rigidbody& body) {
  if (body.entry_) impl_->ListBody(*body.entry_);
}

void PhysicsWorld::Impl::DropGone() {
  if (goneColliders.empty() && goneBodies.empty()) return;
  for (ColliderEntry* e : goneColliders) {
    if (e->inWorld) RemoveObject(*e);
    WakeParkedAround(*e);
    LeaveGrid(*e);
    Carry(*e, nullptr);
    if (e->shape) retired.push_back(std::move(e->shape));
  }
  // A body's solid colliders are exactly its members.
  for (BodyEntry* b : goneBodies) {
    if (b->inWorld) RemoveBody(*b);
    Unpark(*b);
    for (ColliderEntry* m : b->members) {
      if (m->body == b) m->body = nullptr;
    }
  }
  DropFromList(syncList, goneColliders);
  DropFromList(joining, goneColliders);
  DropFromList(stepBodies, goneBodies);
  DropFromList(joiningBodies, goneBodies);
  FreeGone(colliders, goneColliders, unfreedColliders);
  FreeGone(bodies, goneBodies, unfreedBodies);
}

// A body joined, left or was switched on or off: the colliders at and below its object may
// now be carried by another body, so the next sync reads them in full.
void PhysicsWorld::Impl::CarriersChanged(const Rigidbody& rb) {
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true)) {
    if (c->entry_ != nullptr) c->entry_->synced = false;
  }
}

void PhysicsWorld::Impl::LeaveGrid(ColliderEntry& e) {
  if (!e.inGrid) return;
  grid.Remove(e.slot);
  entries[e.slot] = nullptr;
  e.inGrid = false;
}

void PhysicsWorld::Impl::RemoveObject(ColliderEntry& e) {
  world.removeCollisionObject(e.object.get());
  solidGrid.Remove(e.solidSlot);
  solidOwners[e.solidSlot] = nullptr;
  e.inWorld = false;
}

void PhysicsWorld::Impl::RemoveBody(BodyEntry& b) {
  world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

}  // namespace motorcade
