// The sync of moved colliders: before each step every listed collider is read from its transform
// and fields; one that moved or changed is placed anew in the overlap grid (and listed for the
// step's pair tests), a solid one is handed to Bullet as a static object or a member of its body.

#include <algorithm>

#include "engine/physics/world_state.h"

namespace motorcade {
using physics_detail::kRefreshSteps;
using physics_detail::ListJoining;
using physics_detail::LocalShapeOf;
using physics_detail::MakeShape;
using physics_detail::Pose;
using physics_detail::PoseInBody;
using physics_detail::ReadAhead;
using physics_detail::SameBits;

void PhysicsWorld::Impl::SyncColliders() {
  ++stamp;
  moved.clear();
  ListJoining(syncList, joining);
  // Colliders that left are dropped from the list as the loop passes them: `kept` entries stay.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < syncList.size(); ++i) {
    // A collider's shape fields end its class, past the first line.
    ReadAhead(syncList, i, 3, sizeof(CapsuleCollider));
    ColliderEntry& e = *syncList[i];
    if (!e.live) {
      if (e.inWorld) RemoveObject(e);
      WakeParkedAround(e);
      LeaveGrid(e);
      Carry(e, nullptr);
      e.listed = false;  // nothing more to do until it is switched on again
      continue;
    }
    if (e.inCrowd) {
      e.listed = false;  // placed by the crowd's own loop below until it leaves the crowd
      continue;
    }
    syncList[kept++] = &e;
    const Collider& c = *e.collider;
    const Transform& t = e.owner->transform();
    if (Unchanged(e, c, t)) {
      KeepUnchanged(e);
      continue;
    }
    if (OnlyMoved(e, c, t)) {
      PlaceMoved(e, c, t);
      continue;
    }
    const bool relayered = e.owner->layer() != e.layer;
    bool changed = e.rejoins || !e.inGrid || c.isTrigger != e.isTrigger || relayered;
    e.rejoins = false;
    e.isTrigger = c.isTrigger;
    e.layer = e.owner->layer();

    const Vec3 scale = t.lossyScale();
    const ColliderShape want = c.WorldShape(scale);
    if (!e.shaped || want != e.builtShape) {
      e.builtShape = want;
      e.shaped = true;
      e.shapeStale = true;
      changed = true;
    }
    // Only solid colliders reach Bullet, so only they need its shape.
    bool reAdd = false;
    if (!c.isTrigger && e.shapeStale) {
      if (e.shape) retired.push_back(std::move(e.shape));
      e.shape = MakeShape(want);
      e.shapeStale = false;
      if (e.body) e.body->dirty = true;
      reAdd = true;
    }

    BodyEntry* body = Carrier(e, c);
    Carry(e, body);

    const Vec3 p = t.TransformPoint(c.center);
    const Quat q = t.rotation();
    const bool moves = !e.posed || p != e.position || q != e.rotation;
    if (moves) {
      e.position = p;
      e.rotation = q;
      e.posed = true;
      changed = true;
    }
    if (changed) Replace(e);

    if (body) {
      const btTransform inBody = PoseInBody(c, body->rigidbody->transform());
      if (!(inBody == e.poseInBody)) {
        e.poseInBody = inBody;
        body->dirty = true;
      }
      ListBody(*body);
    }

    e.synced = true;
    e.seenPoseVersion = t.poseVersion();
    e.seenCenter = c.center;
    e.seenLocal = c.LocalShape();
    e.seenScale = scale;

    const bool wantsObject = !c.isTrigger && body == nullptr;
    if (!wantsObject) {
      if (e.inWorld) RemoveObject(e);
      continue;
    }
    // Bullet filters pairs only when they form: a new layer needs the object added anew.
    if ((reAdd || relayered) && e.inWorld) RemoveObject(e);
    // A broadphase leaf left alone for two steps moves to the static tree, and back on its
    // next move: both cost a tree insertion. Objects moved once a frame would do that every
    // frame when a frame runs several steps, so their bounds are refreshed (cheaply, unchanged)
    // in the steps between.
    if (moves || reAdd) e.refreshSteps = kRefreshSteps;
    if (!e.inWorld) {
      AddObject(e);
    } else if (e.refreshSteps > 0) {
      if (moves) e.object->setWorldTransform(Pose(p, q));
      world.updateSingleAabb(e.object.get());
    }
    if (e.refreshSteps > 0) --e.refreshSteps;
  }
  syncList.resize(kept);
  SyncCrowd();
}

// The collider is placed as the last sync left it, with the same fields, trigger flag and
// object layer (compared bit for bit), and no body that could carry it changed since.
inline bool PhysicsWorld::Impl::SameFields(const ColliderEntry& e, const Collider& c) const {
  return e.synced && !e.rejoins && e.inGrid && c.isTrigger == e.isTrigger &&
         e.owner->layer() == e.layer && SameBits(c.center, e.seenCenter) &&
         SameBits(LocalShapeOf(c, e.seenLocal.kind), e.seenLocal);
}

// Nothing the last sync read has changed: not the transform's pose or parent, the collider's
// fields, its trigger flag, its object's layer or the bodies that could carry it. Most colliders
// of a level (walls, money, the road, protestors waiting or asleep) stand still in most steps.
inline bool PhysicsWorld::Impl::Unchanged(const ColliderEntry& e, const Collider& c,
                                          const Transform& t) const {
  if (t.poseVersion() != e.seenPoseVersion || !SameFields(e, c)) return false;
  const bool wantsObject = !c.isTrigger && e.body == nullptr;
  return !wantsObject || e.inWorld;
}

// The body carrying a solid collider: the nearest at or above its object with a live body. One
// on the collider's own object stays its carrier whatever the object's parents, until a body at
// or above it joins, leaves or is switched (which clears `synced`): a knocked-down limb is not
// looked for again in every step it moves. One further up is looked for anew, since the object
// may have moved under another parent.
inline PhysicsWorld::Impl::BodyEntry* PhysicsWorld::Impl::Carrier(const ColliderEntry& e,
                                                                const Collider& c) const {
  if (c.isTrigger) return nullptr;
  if (e.synced && e.body != nullptr && e.body->owner == e.owner) return e.body;
  if (Rigidbody* rb = c.attachedRigidbody(); rb && rb->entry_ && rb->entry_->live) {
    return rb->entry_;
  }
  return nullptr;
}

// A trigger, or a solid collider carried by a body on its own object, whose object only moved
// or turned since the last sync: its fields and its object's scale and layer are as they were,
// so the shape built last time and its pose in its body still hold and only its world pose is
// placed anew. A running crowd's triggers and an awake ragdoll's limbs are this case in every
// step.
inline bool PhysicsWorld::Impl::OnlyMoved(const ColliderEntry& e, const Collider& c,
                                          const Transform& t) const {
  return SameFields(e, c) && (e.isTrigger || (e.body != nullptr && e.body->owner == e.owner)) &&
         SameBits(t.lossyScale(), e.seenScale);
}

inline void PhysicsWorld::Impl::PlaceMoved(ColliderEntry& e, const Collider& c,
                                           const Transform& t) {
  const Vec3 p = t.TransformPoint(c.center);
  const Quat q = t.rotation();
  if (p != e.position || q != e.rotation) {
    e.position = p;
    e.rotation = q;
    Replace(e);
  }
  e.seenPoseVersion = t.poseVersion();
}

// The part of a sync that an unchanged collider still needs: its body, if any, still has it
// among its members and is listed, so the body's record is not read here.
inline void PhysicsWorld::Impl::KeepUnchanged(ColliderEntry& e) {
  if (e.inWorld && e.refreshSteps > 0) {
    world.updateSingleAabb(e.object.get());
    --e.refreshSteps;
  }
}

// Hands a solid collider to the body that carries it now, or to none: both bodies are built
// anew. A body's members are kept from step to step, in creation order, and change only here.
void PhysicsWorld::Impl::Carry(ColliderEntry& e, BodyEntry* body) {
  if (body == e.body) return;
  if (e.body != nullptr) {
    e.body->dirty = true;
    std::erase(e.body->members, &e);
  }
  if (body != nullptr) {
    body->dirty = true;
    auto& members = body->members;
    members.insert(std::upper_bound(members.begin(), members.end(), &e,
                                    [](const ColliderEntry* a, const ColliderEntry* b) {
                                      return a->id < b->id;
                                    }),
                   &e);
    ListBody(*body);
  }
  e.body = body;
}

// Places a collider whose pose, shape or trigger flag changed (or that joined) in the grid and
// lists it for this step's pair tests.
inline void PhysicsWorld::Impl::Replace(ColliderEntry& e) {
  const PosedShape shape = PosedShape::Place(e.builtShape, e.position, e.rotation);
  const physics_detail::Aabb bounds = shape.Bounds();
  if (e.inGrid) {
    grid.Move(e.slot, bounds, e.layer);
  } else {
    e.slot = grid.Add(bounds, e.layer);
    e.inGrid = true;
    if (placed.size() <= e.slot) {
      placed.resize(e.slot + 1);
      shapes.resize(e.slot + 1);
      entries.resize(e.slot + 1);
    }
  }
  placed[e.slot] = {e.id, stamp, e.isTrigger, e.layer};
  shapes[e.slot] = shape;
  entries[e.slot] = &e;
  moved.push_back(e.slot);
  // A static solid moved by code (a wall set somewhere else) moves in the solid grid too; one
  // that changes layer or shape leaves Bullet and the solid grid and joins both again below.
  if (e.inWorld) solidGrid.Move(e.solidSlot, bounds, e.layer);
}

}  // namespace motorcade
