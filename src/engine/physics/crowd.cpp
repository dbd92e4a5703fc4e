// The crowd: trigger colliders whose components run them (Collider::RunAt, TurnTowards). A run
// turns and moves the object and hands the collider's new pose to the world at once, while its
// component, object and transform are in the cache; the world keeps the pose in a packed record
// and, before the next step, places the members that ran from those records alone. The sync
// passes over them: a running crowd no longer costs a read of every collider, its object and its
// transform in every step, nor does a standing one.

#include "engine/physics/world_state.h"

namespace motorcade {
using physics_detail::LocalShapeOf;
using physics_detail::PosedShape;
using physics_detail::SameBits;

namespace {
constexpr uint32_t kNoCrowd = UINT32_MAX;
}  // namespace

void PhysicsWorld::Ran(Collider& collider) {
  physics_detail::ColliderEntry* entry = collider.entry_;
  if (entry == nullptr) return;
  Impl& w = *impl_;
  if (collider.crowdIndex_ == kNoCrowd && !w.JoinCrowd(collider, *entry)) return;
  Impl::CrowdMember& m = w.crowd[collider.crowdIndex_];
  const Transform& t = collider.transform();
  // Fields edited since the collider joined: the ordinary sync reads it in full again.
  if (!collider.isTrigger || entry->owner->layer() != m.layer ||
      !SameBits(collider.center, m.seenCenter) ||
      !SameBits(LocalShapeOf(collider, m.seenLocal.kind), m.seenLocal) ||
      !SameBits(t.lossyScale(), m.seenScale)) {
    w.LeaveCrowd(collider);
    return;
  }
  const Vec3 p = t.TransformPoint(collider.center);
  const Quat q = t.rotation();
  if (p == m.position && q == m.rotation) return;
  m.position = p;
  m.rotation = q;
  if (!m.ran) {
    m.ran = true;
    w.crowdRan.push_back(collider.crowdIndex_);
  }
}

// A live trigger that the sync has placed, unchanged since, joins the crowd; the sync drops it
// from its list when it next passes it. Anything else (a solid collider, one that has not been
// synced since it joined or changed) stays with the sync.
bool PhysicsWorld::Impl::JoinCrowd(Collider& c, ColliderEntry& e) {
  if (!e.live || !e.listed || !e.synced || e.rejoins || !e.inGrid || !e.posed || e.inWorld ||
      !e.isTrigger || !c.isTrigger || e.owner->layer() != e.layer ||
      !SameBits(c.center, e.seenCenter) ||
      !SameBits(LocalShapeOf(c, e.seenLocal.kind), e.seenLocal) ||
      !SameBits(c.transform().lossyScale(), e.seenScale)) {
    return false;
  }
  uint32_t index;
  if (!crowdFree.empty()) {
    index = crowdFree.back();
    crowdFree.pop_back();
  } else {
    index = static_cast<uint32_t>(crowd.size());
    crowd.emplace_back();
  }
  CrowdMember& m = crowd[index];
  m.slot = e.slot;
  m.layer = e.layer;
  m.ran = false;
  m.builtShape = e.builtShape;
  m.position = e.position;  // as the grid has it
  m.rotation = e.rotation;
  m.entry = &e;
  m.seenCenter = e.seenCenter;
  m.seenLocal = e.seenLocal;
  m.seenScale = e.seenScale;
  e.inCrowd = true;
  c.crowdIndex_ = index;
  return true;
}

// Back to the sync, which reads the collider in full at its next pass: switched off, destroyed
// or edited. A pose run but not yet placed is placed by that pass.
void PhysicsWorld::Impl::LeaveCrowd(Collider& c) {
  CrowdMember& m = crowd[c.crowdIndex_];
  ColliderEntry& e = *m.entry;
  if (m.ran) {
    e.posed = false;
  } else {
    e.position = m.position;
    e.rotation = m.rotation;
  }
  e.inCrowd = false;
  e.synced = false;
  if (!e.listed) {
    e.listed = true;
    joining.push_back(&e);
  }
  m.entry = nullptr;
  m.ran = false;
  crowdFree.push_back(c.crowdIndex_);
  c.crowdIndex_ = kNoCrowd;
}

// Places the members that ran since the last step, as the sync places a moved trigger.
void PhysicsWorld::Impl::SyncCrowd() {
  for (uint32_t index : crowdRan) {
    CrowdMember& m = crowd[index];
    // A record freed and taken again since it was listed is listed again by its own first run.
    if (m.entry == nullptr || !m.ran) continue;
    m.ran = false;
    PosedShape& shape = shapes[m.slot];
    shape = PosedShape::Place(m.builtShape, m.position, m.rotation);
    grid.Move(m.slot, shape.Bounds(), m.layer);
    placed[m.slot].movedInStep = stamp;
    moved.push_back(m.slot);
  }
  crowdRan.clear();
}

}  // namespace motorcade
