#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/bit_cast.h"
#include "engine/core/engine.h"
#include "engine/core/prefetch.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/overlap_grid.h"
#include "engine/physics/posed_shape.h"
#include "engine/physics/record_pool.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

static_assert(sizeof(btScalar) == sizeof(float),
              "the engine links the single-precision Bullet build; the define must match it");

namespace motorcade {
namespace {

// Bullet user indexes telling collider objects from body objects.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

// Collision filter groups. Bullet only sees the solid world: rigid bodies (carrying their solid
// colliders in a compound) and solid colliders without a body. Trigger contacts are found by the
// world's own overlap grid, not by Bullet.
constexpr int kStaticGroup = 1 << 7;  // solid colliders without a body
constexpr int kBodyGroup = 1 << 9;    // rigid bodies

// Bullet's own angular damping (fraction of spin lost per second), so ragdolls settle.
constexpr float kAngularDamping = 0.05f;
// A dynamic body slower than Bullet's thresholds (0.8 units/s, 1 radian/s) for this long falls
// asleep. Bullet's own default is 2 s; a knocked-down crowd lies still well before that.
constexpr float kSleepAfterSeconds = 1.0f;
// Longer frames lose the rest of their time rather than run ever more steps.
constexpr int kMaxStepsPerFrame = 8;
// Steps after a move in which a collider's broadphase bounds are still refreshed.
constexpr int kRefreshSteps = kMaxStepsPerFrame;
// Steps a body sleeps before it leaves Bullet altogether (parked), and how near (units) a moving
// solid collider's bounds must come to a parked body's for it to rejoin before they can touch.
constexpr int kParkAfterSteps = 60;
constexpr float kWakeReach = 0.5f;

btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
btTransform Pose(Vec3 p, Quat q) {
  return btTransform(ToBt(q), ToBt(p));
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
  constexpr float kMinExtent = 1e-4f;  // degenerate sizes still make a valid shape
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const btVector3 half(std::max(s.halfExtents.x, kMinExtent),
                           std::max(s.halfExtents.y, kMinExtent),
                           std::max(s.halfExtents.z, kMinExtent));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; keep it smaller than thin boxes.
      box->setMargin(std::min(box->getMargin(), 0.25f * half[half.minAxis()]));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(s.radius, kMinExtent);
      const float cylinder = std::max(0.0f, s.height - 2 * r);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return nullptr;
}

// The collider's pose in its body's frame, composed from local values so that it stays exactly
// the same while the body moves.
btTransform PoseInBody(const Collider& collider, const Transform& bodyTransform) {
  Vec3 p = collider.center;
  Quat q = Quat::Identity();
  for (const Transform* t = &collider.transform(); t != nullptr && t != &bodyTransform;
       t = t->parent()) {
    p = t->localPosition() + t->localRotation() * Scale(t->localScale(), p);
    q = t->localRotation() * q;
  }
  return Pose(Scale(bodyTransform.lossyScale(), p), q);
}

btVector3 LinearFactor(RigidbodyConstraints c) {
  return {HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
          HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
          HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 AngularFactor(RigidbodyConstraints c) {
  return {HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
          HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
          HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// The collider's own shape fields, read without a virtual call: the entry knows its kind.
ColliderShape LocalShapeOf(const Collider& c, ColliderShape::Kind kind) {
  switch (kind) {
    case ColliderShape::Kind::Box:
      return static_cast<const BoxCollider&>(c).BoxCollider::LocalShape();
    case ColliderShape::Kind::Sphere:
      return static_cast<const SphereCollider&>(c).SphereCollider::LocalShape();
    case ColliderShape::Kind::Capsule:
      return static_cast<const CapsuleCollider&>(c).CapsuleCollider::LocalShape();
  }
  return c.LocalShape();
}

// Bit-for-bit equality: what a field was set to, not what it compares equal to (a centre moved
// from 0 to -0 is synced again, harmlessly).
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  static_assert(sizeof(T) % sizeof(uint32_t) == 0);
  // Word by word rather than a memcmp call, which the compiler leaves out of line.
  const auto x = BitCast<std::array<uint32_t, sizeof(T) / sizeof(uint32_t)>>(a);
  const auto y = BitCast<std::array<uint32_t, sizeof(T) / sizeof(uint32_t)>>(b);
  uint32_t differ = 0;
  for (std::size_t i = 0; i < x.size(); ++i) differ |= x[i] ^ y[i];
  return differ == 0;
}
static_assert(sizeof(Vec3) == 3 * sizeof(float) &&
                  sizeof(ColliderShape) ==
                      sizeof(ColliderShape::Kind) + sizeof(Vec3) + 2 * sizeof(float) + sizeof(int),
              "compared as bytes: no padding");

// A crowd's records are far apart in memory and each is read once a step, so a loop over them
// waits on one load after another. This starts the loads a few records ahead: the record's
// first `lines` cache lines, then (once it has arrived) its component's first `componentBytes`
// and its object.
// Always inlined: to the compiler a prefetch has no effect, so a call made only of them is
// dropped as useless (which it did, silently, while this was an ordinary function).
template <class Entry>
[[gnu::always_inline]] inline void ReadAhead(const std::vector<Entry*>& list, std::size_t i,
                                             std::size_t lines, std::size_t componentBytes) {
  constexpr std::size_t kEntryAhead = 16;
  constexpr std::size_t kComponentAhead = 8;
  if (i + kEntryAhead < list.size()) {
    FetchLines(list[i + kEntryAhead], lines * kCacheLine, lines);
  }
  if (i + kComponentAhead < list.size()) {
    const Entry& ahead = *list[i + kComponentAhead];
    if (ahead.component() != nullptr) {
      FetchLines(ahead.component(), componentBytes);
      ahead.owner->FetchAhead();
    }
  }
}

bool Reportable(const Collider& c) {
  return c.isActiveAndEnabled() && !c.destroyPending();
}

}  // namespace

namespace physics_detail {

struct BodyEntry;

// Laid out for the sync, which reads every live collider each step: what it reads of a moving
// collider comes first, in three cache lines from the record's start; the solid collider's
// Bullet objects last.
struct alignas(64) ColliderEntry {
  Collider* collider = nullptr;       // null once the component is gone
  const GameObject* owner = nullptr;  // the collider's object, for reading ahead
  uint64_t id = 0;
  BodyEntry* body = nullptr;  // the body whose compound carries this solid collider
  // What the last sync read, so that a collider nothing has touched since is passed over: its
  // transform's pose version and its centre and shape fields (`seenCenter`, `seenLocal` below).
  // `synced` is cleared when a body joins, leaves or is switched on or off at or above its
  // object, which may change the body carrying it.
  uint64_t seenPoseVersion = 0;
  uint32_t slot = 0;       // in the overlap grid and the world's table of placed shapes
  int layer = 0;           // its object's layer, as of the last step
  int refreshSteps = 0;    // steps left in which its bounds are refreshed though it stands still
  bool live = false;       // active and enabled: wanted in the world
  bool rejoins = false;    // left the world since the last step: test all its pairs again
  bool listed = false;     // in the world's list of colliders the next sync visits
  bool isTrigger = false;  // as of the last step
  bool synced = false;
  bool inGrid = false;   // placed in the overlap grid, for trigger contacts
  bool inWorld = false;  // a solid collider without a body: an object of Bullet's
  bool shaped = false;
  bool posed = false;
  ColliderShape builtShape;
  Vec3 position;
  Quat rotation;
  Vec3 seenCenter;
  ColliderShape seenLocal;
  Vec3 seenScale;  // the object's world scale the built shape was made for

  // Bullet: a solid collider's shape; a solid collider without a body is also an object of its
  // own, a solid collider with a body a child of the body's compound.
  std::unique_ptr<btCollisionShape> shape;
  bool shapeStale = true;  // `shape` is not `builtShape`
  std::unique_ptr<btCollisionObject> object;
  btTransform poseInBody = btTransform::getIdentity();

  [[nodiscard]] const Collider* component() const { return collider; }
};

struct alignas(64) BodyEntry {
  Rigidbody* rigidbody = nullptr;     // null once the component is gone
  const GameObject* owner = nullptr;  // the body's object, for reading ahead
  uint64_t id = 0;
  bool live = false;
  // In the list of bodies each step visits. A body switched off, or kinematic without solid
  // colliders, leaves it once Bullet has let it go, and is listed again when that changes.
  bool listed = false;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;
  bool dirty = true;  // members or their shapes changed: rebuild before the next step
  bool builtKinematic = false;
  float builtMass = 0;
  RigidbodyConstraints builtConstraints = RigidbodyConstraints::None;  // as last handed to Bullet
  bool builtGravity = false;
  int builtLayer = 0;
  std::vector<ColliderEntry*> members;  // solid colliders, in creation order
  Vec3 writtenPosition;                 // the pose last written to the transform
  Quat writtenRotation;
  bool written = false;
  bool sleepWritten = false;          // asleep, and its resting pose is written to the transform
  int asleepSteps = 0;                // steps since that write
  bool parked = false;                // out of Bullet until something disturbs it
  std::vector<uint32_t> parkedSlots;  // its solid colliders' slots in the world's parked grid
  bool wake = false;                  // a solid collider came near: rejoin before the next step
  Vec3 stepStartPosition;
  // Read only when the body is rebuilt: last, after what every step reads.
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;  // the shape of a body without solid colliders

  [[nodiscard]] const Rigidbody* component() const { return rigidbody; }
};

}  // namespace physics_detail

using physics_detail::BodyEntry;
using physics_detail::ColliderEntry;
using physics_detail::OverlapGrid;
using physics_detail::PosedShape;

// Bullet's contact and algorithm pools are allocated and cleared whole with each world (one per
// scene): its default of 4,096 entries each is megabytes written on every level load. A level
// uses a few hundred at most; past the pool Bullet allocates more one by one.
namespace {
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
}  // namespace

// Bullet pairs two objects only when their groups and masks agree and their layers (kept in the
// objects' second user index) meet.
class LayerFilter : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const LayerMatrix& layers) : layers_(layers) {}

  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
      return false;
    }
    const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
    return layers_.Meets(objectA->getUserIndex2(), objectB->getUserIndex2());
  }

 private:
  const LayerMatrix& layers_;
};

struct PhysicsWorld::Impl {
  // Two colliders overlapping, by creation id, lower first. The slots stay theirs while the pair
  // is kept: a collider's pairs are dropped when it leaves, before its slot is given up.
  struct Pair {
    uint64_t a = 0;
    uint64_t b = 0;
    uint32_t slotA = 0;  // grid slots
    uint32_t slotB = 0;

    friend bool operator<(const Pair& x, const Pair& y) {
      return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
  };
  struct Begin {
    Ref<Collider> a;
    Ref<Collider> b;
  };

  btDefaultCollisionConfiguration configuration{PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  LayerMatrix layers;
  LayerFilter filter{layers};

  // The records, side by side in memory; declared first, so that they go after every owner.
  physics_detail::RecordPool<ColliderEntry> colliderPool;
  physics_detail::RecordPool<BodyEntry> bodyPool;

  std::vector<physics_detail::RecordPool<ColliderEntry>::Ptr> colliders;  // creation order
  // The colliders each sync visits, in creation order: the live ones and those that left the
  // world since the last sync. A collider switched off (a ragdoll's limb until it falls) costs
  // nothing once its leaving is done. `joining` holds the ones switched on since the last sync.
  std::vector<ColliderEntry*> syncList;
  std::vector<ColliderEntry*> joining;
  std::vector<physics_detail::RecordPool<BodyEntry>::Ptr> bodies;  // creation order
  // The bodies each step visits, in creation order, and those listed since the last step.
  std::vector<BodyEntry*> stepBodies;
  std::vector<BodyEntry*> joiningBodies;
  // Entries of components gone since the last step, dropped before it. Their records are freed
  // in one pass once they are half of all records, so that a crowd losing a few bodies each
  // step does not pay for the whole scene every time.
  std::vector<ColliderEntry*> goneColliders;
  std::vector<BodyEntry*> goneBodies;
  std::size_t unfreedColliders = 0;  // records of gone colliders not yet freed
  std::size_t unfreedBodies = 0;
  uint64_t nextId = 1;
  uint32_t stamp = 0;  // counts the steps synced; only equality with the current one matters
  std::size_t parkedCount = 0;
  std::array<uint32_t, 32> parkedOnLayer{};  // parked bodies by their Bullet layer
  uint32_t parkedLayers = 0;                 // the layers with a parked body
  OverlapGrid grid;
  // The solid colliders of parked bodies, on their bodies' layers, as they lay when parked: what
  // a moving collider may wake. The body owning each slot.
  OverlapGrid parkedGrid;
  std::vector<BodyEntry*> parkedOwners;
  // What the pair tests read of each collider in the grid, by slot, in dense tables: the small
  // part read for every candidate apart from the shape read for the few whose bounds overlap.
  struct Placed {
    uint64_t id = 0;
    uint32_t movedInStep = 0;  // its pairs are tested only in steps in which it moved
    bool isTrigger = false;
    int layer = 0;
  };
  std::vector<Placed> placed;
  std::vector<PosedShape> shapes;
  std::vector<ColliderEntry*> entries;
  std::vector<uint32_t> moved;       // slots of colliders placed anew this step, in creation order
  std::vector<uint32_t> candidates;  // scratch for grid queries
  std::vector<Pair> overlaps;        // sorted; pairs overlapping after the last step
  std::vector<Pair> touching;        // this step's overlapping pairs with a moved collider
  std::vector<Pair> begunScratch;    // storage kept between steps
  std::vector<Pair> mergedScratch;
  std::vector<uint64_t> left;  // colliders that left the world since the last step
  std::vector<Begin> pending;  // begun during this frame's steps, in order
  std::set<std::pair<uint64_t, uint64_t>> pendingPairs;
  std::vector<std::unique_ptr<btCollisionShape>> retired;  // freed once bodies are rebuilt

  explicit Impl(const LayerMatrix& matrix) : layers(matrix) {
    gDeactivationTime = kSleepAfterSeconds;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(kGravity));
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    // Emptying the pair cache in one pass first keeps each removal below from scanning every
    // remaining pair.
    struct RemoveAll : btOverlapCallback {
      bool processOverlap(btBroadphasePair&) override { return true; }
    } removeAll;
    broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&removeAll, &dispatcher);
    for (auto& b : bodies) {
      if (b->inWorld) world.removeRigidBody(b->body.get());
    }
    for (auto& c : colliders) {
      if (c->inWorld) world.removeCollisionObject(c->object.get());
    }
  }

  // Colliders that left the world since the last step lose their overlaps before the next
  // comparison, so meeting again begins anew. Batched: a scene unload forgets thousands at once.
  void ForgetLeftColliders() {
    if (left.empty()) return;
    std::sort(left.begin(), left.end());
    const auto gone = [this](uint64_t id) {
      return std::binary_search(left.begin(), left.end(), id);
    };
    std::erase_if(overlaps, [&gone](const Pair& p) { return gone(p.a) || gone(p.b); });
    left.clear();
  }

  void RemoveObject(ColliderEntry& e) {
    world.removeCollisionObject(e.object.get());
    e.inWorld = false;
  }

  // A solid collider without a body joins Bullet as a static object that only bodies meet.
  void AddObject(ColliderEntry& e) {
    if (!e.object) {
      e.object = std::make_unique<btCollisionObject>();
      e.object->setUserIndex(kColliderTag);
      e.object->setUserPointer(&e);
      e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      // Bullet refreshes only awake objects' bounds each step, and a broadphase leaf that is
      // left alone settles into its static tree. Collider objects therefore stay asleep and get
      // their bounds refreshed by the world when they move.
      e.object->forceActivationState(ISLAND_SLEEPING);
    }
    e.object->setCollisionShape(e.shape.get());
    e.object->setUserIndex2(e.layer);
    e.object->setWorldTransform(Pose(e.position, e.rotation));
    world.addCollisionObject(e.object.get(), kStaticGroup, kBodyGroup);
    e.inWorld = true;
  }

  void LeaveGrid(ColliderEntry& e) {
    if (!e.inGrid) return;
    grid.Remove(e.slot);
    entries[e.slot] = nullptr;
    e.inGrid = false;
  }

  void RemoveBody(BodyEntry& b) {
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  void DropGone() {
    if (goneColliders.empty() && goneBodies.empty()) return;
    for (ColliderEntry* e : goneColliders) {
      if (e->inWorld) RemoveObject(*e);
      WakeParkedAround(*e);
      LeaveGrid(*e);
      if (e->body) e->body->dirty = true;
      if (e->shape) retired.push_back(std::move(e->shape));
    }
    // A body's solid colliders are exactly those the last sync listed as its members.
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

  // Counts `gone` as records to free and frees all such records of `owned` (those whose
  // component is gone) once they are half of it.
  template <class Owned, class Entry>
  static void FreeGone(std::vector<Owned>& owned, std::vector<Entry*>& gone,
                       std::size_t& unfreed) {
    unfreed += gone.size();
    gone.clear();
    if (2 * unfreed < owned.size()) return;
    std::erase_if(owned, [](const auto& e) { return e->component() == nullptr; });
    unfreed = 0;
  }

  // Removes the entries `gone` from `list`, comparing addresses only: the list's entries are
  // not read.
  template <class Entry>
  static void DropFromList(std::vector<Entry*>& list, std::vector<Entry*>& gone) {
    if (gone.empty() || list.empty()) return;
    std::sort(gone.begin(), gone.end());
    std::erase_if(list,
                  [&gone](Entry* e) { return std::binary_search(gone.begin(), gone.end(), e); });
  }

  // Lists a body for the next step's visit.
  void ListBody(BodyEntry& b) {
    if (b.listed) return;
    b.listed = true;
    joiningBodies.push_back(&b);
  }

  // A body joined, left or was switched on or off: the colliders at and below its object may
  // now be carried by another body, so the next sync reads them in full.
  static void CarriersChanged(const Rigidbody& rb) {
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true)) {
      if (c->entry_ != nullptr) c->entry_->synced = false;
    }
  }

  // Places a collider whose pose, shape or trigger flag changed (or that joined) in the grid and
  // lists it for this step's pair tests.
  void Replace(ColliderEntry& e) {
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
  }

  // Parked bodies: a body asleep for kParkAfterSteps leaves Bullet, which otherwise still
  // integrates, pairs and islands every sleeping body each step. Its colliders stay in the grid,
  // so a moving solid collider coming within kWakeReach brings it back before they can touch,
  // as Bullet would have woken it on contact.
  void Park(BodyEntry& b) {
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

  void Unpark(BodyEntry& b) {
    if (!b.parked) return;
    b.parked = false;
    b.wake = false;
    --parkedCount;
    if (--parkedOnLayer[b.builtLayer] == 0) parkedLayers &= ~(1u << b.builtLayer);
    for (uint32_t slot : b.parkedSlots) parkedGrid.Remove(slot);
    b.parkedSlots.clear();
  }

  // The layer a solid collider meets bodies by in Bullet: its body's, or its own object's.
  int BulletLayer(const ColliderEntry& e) const {
    return e.body != nullptr ? e.body->builtLayer : placed[e.slot].layer;
  }

  void WakeParkedNear(const ColliderEntry& e) {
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
  void WakeParkedAround(const ColliderEntry& e) {
    if (!e.inGrid || parkedCount == 0 || e.isTrigger) return;
    WakeParkedNear(e);
  }

  // Solid colliders that moved this step (cars, awake bodies, walls moved by code) call parked
  // bodies near them back.
  void WakeParkedNearMoved() {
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

  // The collider is placed as the last sync left it, with the same fields, trigger flag and
  // object layer (compared bit for bit), and no body that could carry it changed since.
  bool SameFields(const ColliderEntry& e, const Collider& c) const {
    return e.synced && !e.rejoins && e.inGrid && c.isTrigger == e.isTrigger &&
           e.owner->layer() == e.layer && SameBits(c.center, e.seenCenter) &&
           SameBits(LocalShapeOf(c, e.seenLocal.kind), e.seenLocal);
  }

  // Nothing the last sync read has changed: not the transform's pose or parent, the collider's
  // fields, its trigger flag, its object's layer or the bodies that could carry it. Most colliders
  // of a level (walls, money, the road, protestors waiting or asleep) stand still in most steps.
  bool Unchanged(const ColliderEntry& e, const Collider& c, const Transform& t) const {
    if (t.poseVersion() != e.seenPoseVersion || !SameFields(e, c)) return false;
    const bool wantsObject = !c.isTrigger && e.body == nullptr;
    return !wantsObject || e.inWorld;
  }

  // A trigger whose object only moved or turned since the last sync: its fields and its
  // object's scale and layer are as they were, so the shape built last time still holds and
  // only its pose is placed anew. A running crowd is this case in every step.
  bool OnlyMoved(const ColliderEntry& e, const Collider& c, const Transform& t) const {
    return e.isTrigger && SameFields(e, c) && SameBits(t.lossyScale(), e.seenScale);
  }

  void PlaceMoved(ColliderEntry& e, const Collider& c, const Transform& t) {
    const Vec3 p = t.TransformPoint(c.center);
    const Quat q = t.rotation();
    if (p != e.position || q != e.rotation) {
      e.position = p;
      e.rotation = q;
      Replace(e);
    }
    e.seenPoseVersion = t.poseVersion();
  }

  // The part of a sync that an unchanged collider still needs.
  void KeepUnchanged(ColliderEntry& e) {
    if (e.body) AddMember(*e.body, e);
    if (e.inWorld && e.refreshSteps > 0) {
      world.updateSingleAabb(e.object.get());
      --e.refreshSteps;
    }
  }

  void AddMember(BodyEntry& b, ColliderEntry& e) {
    b.members.push_back(&e);
    ListBody(b);
  }

  // Brings the entries listed since the last visit into `list`, in creation order.
  template <class Entry>
  static void ListJoining(std::vector<Entry*>& list, std::vector<Entry*>& joining) {
    if (joining.empty()) return;
    const auto byId = [](const Entry* a, const Entry* b) { return a->id < b->id; };
    std::sort(joining.begin(), joining.end(), byId);
    const auto first = list.insert(list.end(), joining.begin(), joining.end());
    std::inplace_merge(list.begin(), first, list.end(), byId);
    joining.clear();
  }

  void SyncColliders() {
    ++stamp;
    moved.clear();
    // Bodies not listed carry no solid collider.
    for (BodyEntry* b : stepBodies) b->members.clear();
    for (BodyEntry* b : joiningBodies) b->members.clear();
    ListJoining(syncList, joining);
    bool anyLeft = false;
    for (std::size_t i = 0; i < syncList.size(); ++i) {
      // A collider's shape fields end its class, past the first line.
      ReadAhead(syncList, i, 3, sizeof(CapsuleCollider));
      ColliderEntry& e = *syncList[i];
      if (!e.live) {
        if (e.inWorld) RemoveObject(e);
        WakeParkedAround(e);
        LeaveGrid(e);
        if (e.body) e.body->dirty = true;
        e.body = nullptr;
        e.listed = false;  // nothing more to do until it is switched on again
        anyLeft = true;
        continue;
      }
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

      BodyEntry* body = nullptr;
      if (!c.isTrigger) {
        if (Rigidbody* rb = c.attachedRigidbody(); rb && rb->entry_ && rb->entry_->live) {
          body = rb->entry_;
        }
      }
      if (body != e.body) {
        if (e.body) e.body->dirty = true;
        if (body) body->dirty = true;
        e.body = body;
      }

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
        AddMember(*body, e);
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
    if (anyLeft) std::erase_if(syncList, [](const ColliderEntry* e) { return !e->listed; });
  }

  // This step's overlapping pairs that involve a moved collider, each once. A pair of two
  // colliders that did not move keeps the state it had: it is never tested again.
  void FindTouching() {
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

  void Rebuild(BodyEntry& b, bool kinematic, float mass, int layer) {
    if (b.inWorld) RemoveBody(b);
    auto compound = std::make_unique<btCompoundShape>();
    for (ColliderEntry* m : b.members) compound->addChildShape(m->poseInBody, m->shape.get());
    btCollisionShape* shape =
        b.members.empty() ? static_cast<btCollisionShape*>(&b.empty) : compound.get();
    // A body whose one collider sits at its origin (a ragdoll's limb) collides through that
    // collider's shape itself, sparing Bullet the compound's per-pair dispatch. Its mass is
    // still spread as the compound's, so that it keeps the same inertia.
    if (b.members.size() == 1 && b.members[0]->poseInBody == btTransform::getIdentity()) {
      shape = b.members[0]->shape.get();
    }
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
      if (b.members.empty()) {
        inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // a unit cube's
      } else {
        compound->calculateLocalInertia(mass, inertia);
      }
    }
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, shape, inertia);
    info.m_linearDamping = 0;  // drag is ours: see docs/physics.md
    info.m_angularDamping = kAngularDamping;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserIndex(kBodyTag);
    body->setUserPointer(&b);
    body->setUserIndex2(layer);
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // World gravity would override a body's own; no implicit gyroscopic term, which would turn
    // frozen axes.
    body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    // Kinematic bodies follow their transforms and never sleep; dynamic bodies at rest fall
    // asleep, leaving the solver until something wakes them.
    body->setActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    const Transform& t = b.rigidbody->transform();
    const btTransform pose = Pose(t.position(), t.rotation());
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    b.writtenPosition = t.position();
    b.writtenRotation = t.rotation();
    b.written = true;

    if (b.compound) retired.push_back(std::move(b.compound));
    b.compound = std::move(compound);
    b.body = std::move(body);
    world.addRigidBody(b.body.get(), kBodyGroup, b.members.empty() ? 0 : kBodyGroup | kStaticGroup);
    b.inWorld = true;
    b.dirty = false;
    b.builtKinematic = kinematic;
    b.builtMass = mass;
    b.builtLayer = layer;
  }

  // Game code has not touched the body since its resting pose was written: not moved or turned
  // it (`p`, `q`: its transform now), set a velocity, pushed it or changed its constraints or
  // gravity.
  static bool LeftAlone(const BodyEntry& b, const Rigidbody& rb, Vec3 p, Quat q) {
    return rb.constraints == b.builtConstraints && rb.useGravity == b.builtGravity &&
           p == b.writtenPosition && q == b.writtenRotation && rb.velocity_ == Vec3::Zero() &&
           rb.angularVelocity_ == Vec3::Zero() && rb.pendingForce_ == Vec3::Zero();
  }

  void SyncBodies(float step) {
    ListJoining(stepBodies, joiningBodies);
    bool anyLeft = false;
    for (std::size_t i = 0; i < stepBodies.size(); ++i) {
      ReadAhead(stepBodies, i, 4, sizeof(Rigidbody));
      BodyEntry& b = *stepBodies[i];
      Rigidbody& rb = *b.rigidbody;
      const bool kinematic = rb.isKinematic;
      // A kinematic body without solid colliders pushes nothing and is moved by its transform
      // alone: Bullet need not know it (its trigger colliders are the world's own). Like a body
      // switched off, it leaves the list until it is switched, switched on or given a collider.
      if (!b.live || (kinematic && b.members.empty())) {
        if (b.inWorld) RemoveBody(b);
        Unpark(b);
        b.listed = false;
        anyLeft = true;
        continue;
      }
      const float mass = std::max(rb.mass, Rigidbody::kMinMass);
      if (b.parked) {
        const Transform& t = b.owner->transform();
        if (!b.wake && !b.dirty && !kinematic && mass == b.builtMass &&
            b.owner->layer() == b.builtLayer && LeftAlone(b, rb, t.position(), t.rotation())) {
          continue;
        }
        Unpark(b);  // rebuilt below, awake
      }
      // A body meets by its own object's layer, whatever the layers of the colliders it carries.
      const int layer = b.owner->layer();
      if (!b.inWorld || b.dirty || kinematic != b.builtKinematic || mass != b.builtMass ||
          layer != b.builtLayer) {
        Rebuild(b, kinematic, mass, layer);
      }
      btRigidBody& body = *b.body;
      const Transform& t = b.owner->transform();
      const Vec3 p = t.position();
      const Quat q = t.rotation();
      b.stepStartPosition = p;
      // A sleeping body nothing has touched since it fell asleep stays as Bullet has it.
      if (!kinematic && !body.isActive() && b.sleepWritten && LeftAlone(b, rb, p, q)) continue;
      body.setLinearFactor(LinearFactor(rb.constraints));
      body.setAngularFactor(AngularFactor(rb.constraints));
      body.setGravity(rb.useGravity && !kinematic ? ToBt(kGravity) : btVector3(0, 0, 0));
      b.builtConstraints = rb.constraints;
      b.builtGravity = rb.useGravity;
      if (kinematic) {
        // Bullet derives the kinematic velocity from this move when the step starts.
        body.setWorldTransform(Pose(p, q));
        continue;
      }
      bool wake = false;
      if (!b.written || p != b.writtenPosition || q != b.writtenRotation) {
        const btTransform pose = Pose(p, q);
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        wake = true;
      }
      const Vec3 v = rb.FreezeLinear(rb.velocity_) / (1.0f + std::max(rb.drag, 0.0f) * step);
      const Vec3 w = rb.FreezeAngular(rb.angularVelocity_);
      // A sleeping body wakes when game code moved it, set its velocity or pushed it.
      if (!body.isActive() &&
          (wake || v != Vec3::Zero() || w != Vec3::Zero() || rb.pendingForce_ != Vec3::Zero())) {
        body.activate(true);
      }
      body.setLinearVelocity(ToBt(v));
      body.setAngularVelocity(ToBt(w));
      if (rb.pendingForce_ != Vec3::Zero()) body.applyCentralForce(ToBt(rb.pendingForce_));
      rb.pendingForce_ = Vec3::Zero();
    }
    if (anyLeft) std::erase_if(stepBodies, [](const BodyEntry* b) { return !b->listed; });
  }

  void WriteBack() {
    for (BodyEntry* entry : stepBodies) {
      BodyEntry& b = *entry;
      if (!b.live || !b.inWorld || b.builtKinematic) continue;
      Rigidbody& rb = *b.rigidbody;
      btRigidBody& body = *b.body;
      // A sleeping body keeps its pose and a zero velocity: written once when it fell asleep.
      if (!body.isActive()) {
        if (b.sleepWritten) {
          if (++b.asleepSteps >= kParkAfterSteps) Park(b);
          continue;
        }
        b.sleepWritten = true;
        b.asleepSteps = 0;
      } else {
        b.sleepWritten = false;
      }
      btTransform pose = body.getWorldTransform();
      Vec3 p = FromBt(pose.getOrigin());
      // The solver's position correction could still nudge a frozen axis; hold it exactly.
      const Vec3 start = b.stepStartPosition;
      if (HasFlag(rb.constraints, RigidbodyConstraints::FreezePositionX)) p.x = start.x;
      if (HasFlag(rb.constraints, RigidbodyConstraints::FreezePositionY)) p.y = start.y;
      if (HasFlag(rb.constraints, RigidbodyConstraints::FreezePositionZ)) p.z = start.z;
      if (p != FromBt(pose.getOrigin())) {
        pose.setOrigin(ToBt(p));
        body.setWorldTransform(pose);
      }
      Transform& t = rb.transform();
      t.SetPosition(p);
      t.SetRotation(FromBt(pose.getRotation()));
      b.writtenPosition = t.position();
      b.writtenRotation = t.rotation();
      b.written = true;
      rb.velocity_ = rb.FreezeLinear(FromBt(body.getLinearVelocity()));
      rb.angularVelocity_ = rb.FreezeAngular(FromBt(body.getAngularVelocity()));
    }
  }

  // Pairs that did not overlap after the last step begin; the new set is the old pairs of
  // colliders that stood still plus this step's tested pairs.
  void CollectOverlaps() {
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
};

PhysicsWorld::PhysicsWorld(Scene& scene)
    : SceneSystem(scene), impl_(std::make_unique<Impl>(scene.engine().config().layers)) {}

PhysicsWorld::~PhysicsWorld() = default;

float PhysicsWorld::fixedStep() const {
  return scene().engine().config().physicsStep;
}

std::size_t PhysicsWorld::overlappingPairCount() const {
  impl_->ForgetLeftColliders();
  return impl_->overlaps.size();
}

std::size_t PhysicsWorld::awakeBodyCount() const {
  return static_cast<std::size_t>(
      std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const auto& b) {
        return b->live && b->inWorld && !b->builtKinematic && b->body->isActive();
      }));
}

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

void PhysicsWorld::OnPhysics(float dt) {
  const int64_t stepNs = std::max<int64_t>(1, Time::ToNs(fixedStep()));
  accumulatorNs_ += Time::ToNs(dt);
  for (int steps = 0; accumulatorNs_ >= stepNs; ++steps) {
    if (steps == kMaxStepsPerFrame) {
      accumulatorNs_ %= stepNs;
      break;
    }
    RunStep();
    accumulatorNs_ -= stepNs;
  }
  DeliverTriggerBegins();
}

void PhysicsWorld::RunStep() {
  Impl& w = *impl_;
  const float step = fixedStep();
  w.ForgetLeftColliders();
  w.DropGone();
  w.SyncColliders();
  w.FindTouching();
  w.WakeParkedNearMoved();
  w.SyncBodies(step);
  w.retired.clear();
  w.world.stepSimulation(step, 0, step);
  w.WriteBack();
  w.CollectOverlaps();
  ++stepCount_;
}

void PhysicsWorld::DeliverTriggerBegins() {
  std::vector<Impl::Begin> batch;
  batch.swap(impl_->pending);
  impl_->pendingPairs.clear();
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
  for (const Impl::Begin& begin : batch) {
    // Checked once per pair: an earlier report of the batch may have switched either off.
    Collider* a = begin.a.get();
    Collider* b = begin.b.get();
    if (a == nullptr || b == nullptr || !Reportable(*a) || !Reportable(*b)) continue;
    inform(*a, *b);
    inform(*b, *a);
  }
}

}  // namespace motorcade
