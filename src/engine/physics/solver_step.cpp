// The step: Bullet's world (its pools, its layer filter and its sleep threshold), its step, and
// the dynamic bodies' poses and velocities written back to their transforms and components.

#include "engine/physics/world_state.h"

namespace motorcade {
using physics_detail::BodyEntry;
using physics_detail::FromBt;
using physics_detail::kParkAfterSteps;
using physics_detail::kSleepAfterSeconds;
using physics_detail::ToBt;

namespace physics_detail {

// Bodies that touch only static objects or each other make islands of their own (a knocked-down
// protestor's limbs on the street, each apart), which the solver takes in batches of about this
// many contact manifolds. Its passes run over a batch's rows and bodies: at Bullet's own 128
// manifolds (up to eight 160-byte rows each) some 190 KB, read back from the second-level cache
// on every pass; at 8 some 14 KB, which stay in the first. The islands of a batch share no
// moving body, so each comes out the same bit for bit however they are batched.
constexpr int kSolverBatch = 8;

btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
      (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
    return false;
  }
  return layers_.Meets(GroupLayer(a->m_collisionFilterGroup),
                       GroupLayer(b->m_collisionFilterGroup));
}

}  // namespace physics_detail

PhysicsWorld::Impl::Impl(const LayerMatrix& matrix) : layers(matrix) {
  gDeactivationTime = kSleepAfterSeconds;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(kGravity));
  world.setForceUpdateAllAabbs(false);
  world.getSolverInfo().m_minimumSolverBatchSize = physics_detail::kSolverBatch;
}

PhysicsWorld::Impl::~Impl() {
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

void PhysicsWorld::Impl::StepSolver(float step) {
  retired.clear();
  world.stepSimulation(step, 0, step);
}

namespace {

// The write-back reads each body in Bullet's world (a sleeping one only for its state, in the
// first lines) and writes an awake one's component and transform: their loads are started a few
// entries ahead, as they lie apart in memory.
[[gnu::always_inline]] inline void FetchWritten(const std::vector<BodyEntry*>& list,
                                                std::size_t i) {
  constexpr std::size_t kEntryAhead = 16;  // the records first: the step has pushed them out
  constexpr std::size_t kAhead = 4;
  constexpr std::size_t kStateLines = 4;  // Bullet's pose and activation state
  if (i + kEntryAhead < list.size()) FetchLines(list[i + kEntryAhead], sizeof(BodyEntry), 4);
  if (i + kAhead >= list.size()) return;
  const BodyEntry& b = *list[i + kAhead];
  if (!b.inWorld || b.builtKinematic || b.rigidbody == nullptr) return;
  if (b.sleepWritten) {
    FetchLines(b.body.get(), kStateLines * kCacheLine, kStateLines);
    return;
  }
  FetchLines(b.body.get(), sizeof(btRigidBody), sizeof(btRigidBody) / kCacheLine + 1);
  FetchLines(b.rigidbody, sizeof(Rigidbody));
  b.owner->FetchAhead();  // its transform
}

}  // namespace

void PhysicsWorld::Impl::WriteBack() {
  for (std::size_t i = 0; i < stepBodies.size(); ++i) {
    FetchWritten(stepBodies, i);
    BodyEntry& b = *stepBodies[i];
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

}  // namespace motorcade
