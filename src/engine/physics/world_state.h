#pragma once

// The physics world's state: Bullet's world, the records, the overlap grids and the dense tables
// the pair tests read. Its steps are defined room by room (docs/physics.md):
//   world_records.cpp     membership: records made, switched, dropped and freed
//   shape_building.cpp    Bullet shapes, static objects and bodies built from the records
//   collider_sync.cpp     colliders read from their transforms and placed anew in the grid
//   body_sync.cpp         bodies read from their components and transforms before the solver
//   parking.cpp           bodies parked out of Bullet, and woken by what comes near
//   solver_step.cpp       Bullet's world, its step and the poses written back
//   trigger_contacts.cpp  the pair tests, the overlap set and the delivery of begun contacts
//   crowd.cpp             triggers run by their components, placed from packed records

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/overlap_grid.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/posed_shape.h"
#include "engine/physics/record_pool.h"
#include "engine/physics/shared_shapes.h"
#include "engine/physics/world_records.h"
#include "engine/scene/layer_matrix.h"

namespace motorcade {
namespace physics_detail {

// Bullet's contact and algorithm pools are allocated and cleared whole with each world (one per
// scene): its default of 4,096 entries each is megabytes written on every level load. A level
// uses a few hundred at most; past the pool Bullet allocates more one by one.
btDefaultCollisionConstructionInfo PoolSizes();

// Bullet pairs two objects only when their groups and masks agree and their layers (carried in
// their groups, see FilterGroup) meet.
class LayerFilter : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const LayerMatrix& layers) : layers_(layers) {}

  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

 private:
  const LayerMatrix& layers_;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  using ColliderEntry = physics_detail::ColliderEntry;
  using BodyEntry = physics_detail::BodyEntry;
  using OverlapGrid = physics_detail::OverlapGrid;
  using PosedShape = physics_detail::PosedShape;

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
  // A member of the crowd (PhysicsWorld::JoinCrowd), placed from this record rather than read
  // by the sync: what a run and the placing read, in one place.
  struct CrowdMember {
    uint32_t slot = 0;  // in the overlap grid and the placed tables
    uint32_t generation = 0;  // counts the colliders that held this record
    int layer = 0;
    bool ran = false;  // moved since the last step: listed in `crowdRan`
    ColliderShape builtShape;
    Vec3 center;  // the collider's, as it joined
    Vec3 scale;   // its object's world scale, as it joined
    Vec3 position;  // where its last run left it
    Quat rotation;
    Transform* transform = nullptr;
    ColliderEntry* entry = nullptr;  // null while the record is free
  };

  btDefaultCollisionConfiguration configuration{physics_detail::PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  LayerMatrix layers;
  physics_detail::LayerFilter filter{layers};

  // The limbs' shapes, one for each size; declared before the bodies, so that it goes after them.
  physics_detail::SharedShapes sharedShapes;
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
  // The solid colliders without a body (Bullet's static objects: walls, kerbs, the ground), as
  // placed at the last step, and the record owning each slot: all that a car's push-out asks
  // about, without the crowd and the pickups around it.
  OverlapGrid solidGrid;
  std::vector<ColliderEntry*> solidOwners;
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
  // The crowd: records in the order they were taken (freed ones reused), and those run since
  // the last step, in the order of their first run.
  std::vector<CrowdMember> crowd;
  std::vector<uint32_t> crowdFree;
  std::vector<uint32_t> crowdRan;

  explicit Impl(const LayerMatrix& matrix);
  ~Impl();

  // Helpers marked inline are used only in the room that defines them, inside a step's loop,
  // where the compiler folds them in; those used by several rooms in their loops are defined here.

  // Lists a body for the next step's visit.
  void ListBody(BodyEntry& b) {
    if (b.listed) return;
    b.listed = true;
    joiningBodies.push_back(&b);
  }

  // world_records.cpp
  void DropGone();
  void LeaveGrid(ColliderEntry& e);
  void RemoveObject(ColliderEntry& e);
  void RemoveBody(BodyEntry& b);
  static void CarriersChanged(const Rigidbody& rb);

  // shape_building.cpp
  void AddObject(ColliderEntry& e);
  void Rebuild(BodyEntry& b, bool kinematic, float mass, int layer);
  btCollisionShape* SharedShape(const ColliderShape& s);

  // collider_sync.cpp
  void SyncColliders();
  void Carry(ColliderEntry& e, BodyEntry* body);
  inline bool SameFields(const ColliderEntry& e, const Collider& c) const;
  inline bool Unchanged(const ColliderEntry& e, const Collider& c, const Transform& t) const;
  inline BodyEntry* Carrier(const ColliderEntry& e, const Collider& c) const;
  inline bool OnlyMoved(const ColliderEntry& e, const Collider& c, const Transform& t) const;
  inline void PlaceMoved(ColliderEntry& e, const Collider& c, const Transform& t);
  inline void KeepUnchanged(ColliderEntry& e);
  inline void Replace(ColliderEntry& e);

  // body_sync.cpp
  void SyncBodies(float step);
  static inline bool LeftAlone(const BodyEntry& b, const Rigidbody& rb, Vec3 p, Quat q);

  // parking.cpp
  void Park(BodyEntry& b);
  void Unpark(BodyEntry& b);
  inline int BulletLayer(const ColliderEntry& e) const;
  void WakeParkedNear(const ColliderEntry& e);
  void WakeParkedAround(const ColliderEntry& e);
  void WakeParkedNearMoved();

  // solver_step.cpp
  void StepSolver(float step);
  void WriteBack();

  // crowd.cpp
  CrowdMember* Member(CrowdPlace place);
  void Ran(CrowdMember& m, uint32_t index);
  void LeaveCrowd(Collider& c);
  void SyncCrowd();

  // trigger_contacts.cpp
  void ForgetLeftColliders();
  void FindTouching();
  void CollectOverlaps();
  void DeliverBegins();
};

}  // namespace motorcade
