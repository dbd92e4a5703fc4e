// Parking and waking: a body asleep long enough leaves Bullet and keeps its colliders in a grid of
// its own; a moving solid collider that comes near, or one near it that leaves, brings it back.

#include "engine/physics/world_state.h"

namespace motorcade {
using physics_detail::kWakeReach;

// Parked bodies: a body asleep for kParkAfterSteps leaves Bullet, which otherwise still
// integrates, pairs and islands every sleeping body each step. Its colliders stay in the grid,
// so a moving solid collider coming within kWakeReach brings it back before they can touch,
// as Bullet would have woken it on contact.
void PhysicsWorld::Impl::Park(BodyEntry& b) {
  RemoveBody(b);
  b.parked = true;
  ++parkedCount;
  if (parkedOnLayer[b.builtLayer]++ == 0) parkedLayers |= 1u << b.builtLayer;
  for (const ColliderEntry* m : b.members) {
    if (!m->inGrid) continue;
    const uint32_t slot = parkedGrid.Add(shapes[m->slot].Bounds(), b.builtLayer);
    if (parkedOwners.size() <= slot) parkedOwners.resize(slot + 1);
    parkedOwners[slot] = &b;
    b.parkedSlots.push_back(slot);
  }
}

void PhysicsWorld::Impl::Unpark(BodyEntry& b) {
  if (!b.parked) return;
  b.parked = false;
  b.wake = false;
  --parkedCount;
  if (--parkedOnLayer[b.builtLayer] == 0) parkedLayers &= ~(1u << b.builtLayer);
  for (uint32_t slot : b.parkedSlots) parkedGrid.Remove(slot);
  b.parkedSlots.clear();
}

// The layer a solid collider meets bodies by in Bullet: its body's, or its own object's.
inline int PhysicsWorld::Impl::BulletLayer(const ColliderEntry& e) const {
  return e.body != nullptr ? e.body->builtLayer : placed[e.slot].layer;
}

void PhysicsWorld::Impl::WakeParkedNear(const ColliderEntry& e) {
  // Only parked bodies on layers this collider meets can be touched by it.
  const uint32_t meets = layers.Row(BulletLayer(e));
  if ((meets & parkedLayers) == 0) return;
  const physics_detail::Aabb bounds = shapes[e.slot].Bounds();
  const Vec3 reach{kWakeReach, kWakeReach, kWakeReach};
  candidates.clear();
  parkedGrid.QueryBox({bounds.min - reach, bounds.max + reach}, meets, candidates);
  for (uint32_t slot : candidates) {
    if (parkedOwners[slot] != e.body) parkedOwners[slot]->wake = true;
  }
}

// A solid collider leaving the world may have held a parked body up.
void PhysicsWorld::Impl::WakeParkedAround(const ColliderEntry& e) {
  if (!e.inGrid || parkedCount == 0 || e.isTrigger) return;
  WakeParkedNear(e);
}

// Solid colliders that moved this step (cars, awake bodies, walls moved by code) call parked
// bodies near them back.
void PhysicsWorld::Impl::WakeParkedNearMoved() {
  if (parkedCount == 0) return;
  for (uint32_t slot : moved) {
    // Most moved colliders are triggers (a running crowd): the dense table tells, so their
    // records are not read again.
    if (placed[slot].isTrigger) continue;
    const ColliderEntry* e = entries[slot];
    if (e == nullptr || e->isTrigger || (e->body != nullptr && e->body->parked)) continue;
    WakeParkedNear(*e);
  }
}

}  // namespace motorcade
