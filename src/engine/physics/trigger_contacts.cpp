// Trigger contacts: the pair tests of the colliders placed anew in a step, the set of overlapping
// pairs kept from step to step, the pairs that began, and their delivery after the frame's steps.

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/world_state.h"
#include "engine/scene/scene.h"

namespace motorcade {

// Colliders that left the world since the last step lose their overlaps before the next
// comparison, so meeting again begins anew. Batched: a scene unload forgets thousands at once.
void PhysicsWorld::Impl::ForgetLeftColliders() {
  if (left.empty()) return;
  std::sort(left.begin(), left.end());
  const auto gone = [this](uint64_t id) {
    return std::binary_search(left.begin(), left.end(), id);
  };
  std::erase_if(overlaps, [&gone](const Pair& p) { return gone(p.a) || gone(p.b); });
  left.clear();
}

// This step's overlapping pairs that involve a moved collider, each once. A pair of two
// colliders that did not move keeps the state it had: it is never tested again.
void PhysicsWorld::Impl::FindTouching() {
  touching.clear();
  for (uint32_t slotA : moved) {
    const Placed& a = placed[slotA];
    candidates.clear();
    grid.Query(slotA, layers.Row(a.layer), candidates);
    for (uint32_t slotB : candidates) {
      const Placed& b = placed[slotB];
      // Two moved colliders find each other twice; the lower id's query keeps the pair.
      if (b.movedInStep == stamp && b.id < a.id) continue;
      if (!a.isTrigger && !b.isTrigger) continue;
      if (!physics_detail::ShapesOverlap(shapes[slotA], shapes[slotB])) continue;
      touching.push_back(a.id < b.id ? Pair{a.id, b.id, slotA, slotB}
                                     : Pair{b.id, a.id, slotB, slotA});
    }
  }
}

// Pairs that did not overlap after the last step begin; the new set is the old pairs of
// colliders that stood still plus this step's tested pairs.
void PhysicsWorld::Impl::CollectOverlaps() {
  std::sort(touching.begin(), touching.end());
  std::vector<Pair>& begun = begunScratch;
  begun.clear();
  std::set_difference(touching.begin(), touching.end(), overlaps.begin(), overlaps.end(),
                      std::back_inserter(begun));
  for (const Pair& pair : begun) {
    if (!pendingPairs.emplace(pair.a, pair.b).second) continue;
    pending.push_back({entries[pair.slotA]->collider, entries[pair.slotB]->collider});
  }
  std::erase_if(overlaps, [this](const Pair& p) {
    return placed[p.slotA].movedInStep == stamp || placed[p.slotB].movedInStep == stamp;
  });
  std::vector<Pair>& merged = mergedScratch;
  merged.clear();
  merged.reserve(overlaps.size() + touching.size());
  std::merge(overlaps.begin(), overlaps.end(), touching.begin(), touching.end(),
             std::back_inserter(merged));
  overlaps.swap(merged);
}

void PhysicsWorld::Impl::DeliverBegins() {
  std::vector<Begin> batch;
  batch.swap(pending);
  pendingPairs.clear();
  std::vector<Ref<Component>> targets;
  const auto inform = [&targets](Collider& self, Collider& other) {
    // Over a copy: a callback may add components to the object.
    targets.clear();
    for (const auto& c : self.gameObject().components()) targets.emplace_back(c.get());
    for (const Ref<Component>& target : targets) {
      if (Component* c = target.get(); c != nullptr && !c->destroyPending()) {
        EngineHooks::TriggerBegin(*c, other);
      }
    }
  };
  // Every pair of the batch is delivered: a step saw both colliders live and touching, so an
  // earlier report that switches one off, deactivates or destroys it (a car's knock-down turns
  // the protestor's capsule off) does not take the contact back. Components already being
  // destroyed are skipped, as always.
  for (const Begin& begin : batch) {
    Collider* a = begin.a.get();
    Collider* b = begin.b.get();
    if (a == nullptr || b == nullptr) continue;  // gone only if deleted: never within a frame
    inform(*a, *b);
    inform(*b, *a);
  }
}

}  // namespace motorcade
