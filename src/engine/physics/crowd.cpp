// The crowd: triggers whose components run their objects about (PhysicsWorld::RunAt). A run
// turns and moves the object and hands the collider's new pose to the world at once, from the
// member's packed record and the transform it has just written; before the next step the world
// places the members that ran from those records alone. The sync passes over them, so neither a
// running nor a standing crowd costs a read of each collider, its record and its object a step.

#include "engine/core/prefetch.h"
#include "engine/math/quat.h"
#include "engine/physics/world_state.h"

namespace motorcade {
using physics_detail::LocalShapeOf;
using physics_detail::PosedShape;
using physics_detail::SameBits;

namespace {
constexpr uint32_t kNoCrowd = UINT32_MAX;
}  // namespace

// A live trigger that a step has placed, unchanged since, joins; the sync drops it from its list
// when it next passes it. Anything else stays with the sync.
CrowdPlace PhysicsWorld::JoinCrowd(Collider& c) {
  Impl& w = *impl_;
  if (c.crowdIndex_ != kNoCrowd) return {c.crowdIndex_, w.crowd[c.crowdIndex_].generation};
  physics_detail::ColliderEntry* entry = c.entry_;
  if (entry == nullptr) return {};
  const physics_detail::ColliderEntry& e = *entry;
  Transform& t = c.transform();
  if (!e.live || !e.listed || !e.synced || e.rejoins || !e.inGrid || !e.posed || e.inWorld ||
      !e.isTrigger || !c.isTrigger || c.gameObject().layer() != e.layer ||
      !SameBits(c.center, e.seenCenter) ||
      !SameBits(LocalShapeOf(c, e.seenLocal.kind), e.seenLocal) ||
      !SameBits(t.lossyScale(), e.seenScale)) {
    return {};
  }
  uint32_t index;
  if (!w.crowdFree.empty()) {
    index = w.crowdFree.back();
    w.crowdFree.pop_back();
  } else {
    index = static_cast<uint32_t>(w.crowd.size());
    w.crowd.emplace_back();
  }
  Impl::CrowdMember& m = w.crowd[index];
  m.slot = e.slot;
  ++m.generation;
  m.layer = e.layer;
  m.ran = false;
  m.builtShape = e.builtShape;
  m.center = e.seenCenter;
  m.scale = e.seenScale;
  m.position = e.position;  // as the grid has it
  m.rotation = e.rotation;
  m.transform = &t;
  m.entry = entry;
  entry->inCrowd = true;
  c.crowdIndex_ = index;
  // The object may have moved since the step placed it (a run just now): placed at the next.
  w.Ran(m, index);
  if (c.crowdIndex_ != index) return {};
  return {index, m.generation};
}

// The member `place` names, or null. Its record is asked for before the run's arithmetic and
// read after it.
inline PhysicsWorld::Impl::CrowdMember* PhysicsWorld::Impl::Member(CrowdPlace place) {
  if (place.index >= crowd.size()) return nullptr;
  CrowdMember& m = crowd[place.index];
  return m.entry != nullptr && m.generation == place.generation ? &m : nullptr;
}

bool PhysicsWorld::RunAt(CrowdPlace place, Transform& t, Vec3 target, float maxStep) {
  Impl& w = *impl_;
  if (place.index < w.crowd.size()) FetchLines(&w.crowd[place.index], sizeof(Impl::CrowdMember));
  const Vec3 here = t.position();
  t.SetPose(MoveTowards(here, target, maxStep), LookRotation(target - here));
  Impl::CrowdMember* m = w.Member(place);
  if (m == nullptr || m->transform != &t) return false;
  w.Ran(*m, place.index);
  return true;
}

bool PhysicsWorld::TurnTowards(CrowdPlace place, Transform& t, Vec3 target) {
  Impl& w = *impl_;
  if (place.index < w.crowd.size()) FetchLines(&w.crowd[place.index], sizeof(Impl::CrowdMember));
  t.SetRotation(LookRotation(target - t.position()));
  Impl::CrowdMember* m = w.Member(place);
  if (m == nullptr || m->transform != &t) return false;
  w.Ran(*m, place.index);
  return true;
}

// The member's pose after a run, as the sync would read it. A changed layer or scale sends the
// collider back to the sync, which reads it in full.
inline void PhysicsWorld::Impl::Ran(CrowdMember& m, uint32_t index) {
  const Transform& t = *m.transform;
  if (t.gameObject().layer() != m.layer || !SameBits(t.lossyScale(), m.scale)) {
    LeaveCrowd(*m.entry->collider);
    return;
  }
  const Vec3 p = t.TransformPoint(m.center);
  const Quat q = t.rotation();
  if (p == m.position && q == m.rotation) return;
  m.position = p;
  m.rotation = q;
  if (!m.ran) {
    m.ran = true;
    crowdRan.push_back(index);
  }
}

// Back to the sync, which reads the collider in full at its next pass. A pose run but not yet
// placed is placed by that pass.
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
