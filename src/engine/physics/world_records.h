#pragma once

// The physics world's records of colliders and bodies, its constants and its conversions to
// Bullet's types. Shared by the world's rooms (see docs/physics.md); Bullet stays inside
// src/engine/physics.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/bit_cast.h"
#include "engine/core/prefetch.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/physics/collider.h"
#include "engine/physics/record_lists.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

static_assert(sizeof(btScalar) == sizeof(float),
              "the engine links the single-precision Bullet build; the define must match it");

namespace motorcade::physics_detail {

// Bullet user indexes telling collider objects from body objects.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

// Collision filter groups. Bullet only sees the solid world: rigid bodies (carrying their solid
// colliders in a compound) and solid colliders without a body. Trigger contacts are found by the
// world's own overlap grid, not by Bullet.
constexpr int kStaticGroup = 1 << 7;  // solid colliders without a body
constexpr int kBodyGroup = 1 << 9;    // rigid bodies
// An object's group in Bullet also carries its layer, from this bit on (the masks never do): the
// pair filter reads both from the broadphase's own record, not from the object far away.
constexpr int kLayerShift = 16;
constexpr int FilterGroup(int kind, int layer) {
  return kind | layer << kLayerShift;
}
constexpr int GroupLayer(int group) {
  return group >> kLayerShift & 31;
}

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

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform Pose(Vec3 p, Quat q) {
  return btTransform(ToBt(q), ToBt(p));
}

// The collider's own shape fields, read without a virtual call: the entry knows its kind.
inline ColliderShape LocalShapeOf(const Collider& c, ColliderShape::Kind kind) {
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

struct BodyEntry;

// Laid out for the sync, which reads every live collider each step. What it reads of one that
// nothing has touched (a crowd lying still, the money, the walls) is all in the record's first
// two cache lines: the first line and `seenLocal`. A moving one's pose and shape follow, in the
// third; the solid collider's Bullet objects last.
struct alignas(64) ColliderEntry {
  Collider* collider = nullptr;       // null once the component is gone
  const GameObject* owner = nullptr;  // the collider's object, for reading ahead
  BodyEntry* body = nullptr;          // the body whose compound carries this solid collider
  // What the last sync read, so that a collider nothing has touched since is passed over: its
  // transform's pose version and its centre and shape fields (`seenCenter`, `seenLocal`).
  // `synced` is cleared when a body joins, leaves or is switched on or off at or above its
  // object, which may change the body carrying it.
  uint64_t seenPoseVersion = 0;
  Vec3 seenCenter;
  int layer = 0;         // its object's layer, as of the last step
  int refreshSteps = 0;  // steps left in which its bounds are refreshed though it stands still
  bool live = false;     // active and enabled: wanted in the world
  bool rejoins = false;  // left the world since the last step: test all its pairs again
  bool listed = false;   // in the world's list of colliders the next sync visits
  bool isTrigger = false;  // as of the last step
  bool synced = false;
  bool inGrid = false;   // placed in the overlap grid, for trigger contacts
  bool inWorld = false;  // a solid collider without a body: an object of Bullet's
  bool shaped = false;
  bool posed = false;
  bool inCrowd = false;  // placed from its record in the world's crowd, not by the sync
  ColliderShape seenLocal;
  Vec3 seenScale;  // the object's world scale the built shape was made for
  Quat rotation;
  uint32_t slot = 0;       // in the overlap grid and the world's table of placed shapes
  uint32_t solidSlot = 0;  // in the grid of static solids, while `inWorld`
  Vec3 position;
  ColliderShape builtShape;
  uint64_t id = 0;

  // Bullet: a solid collider's shape; a solid collider without a body is also an object of its
  // own, a solid collider with a body a child of the body's compound.
  std::unique_ptr<btCollisionShape> shape;
  bool shapeStale = true;  // `shape` is not `builtShape`
  std::unique_ptr<btCollisionObject> object;
  btTransform poseInBody = btTransform::getIdentity();

  [[nodiscard]] const Collider* component() const { return collider; }
};

// Laid out for the body sync and the write-back: what they read of a body asleep or parked (a
// lying crowd, most steps) is in the record's first two cache lines.
struct alignas(64) BodyEntry {
  Rigidbody* rigidbody = nullptr;     // null once the component is gone
  const GameObject* owner = nullptr;  // the body's object, for reading ahead
  uint64_t id = 0;
  bool live = false;
  // In the list of bodies each step visits. A body switched off, or kinematic without solid
  // colliders, leaves it once Bullet has let it go, and is listed again when that changes.
  bool listed = false;
  bool inWorld = false;
  bool dirty = true;  // members or their shapes changed: rebuild before the next step
  bool builtKinematic = false;
  bool builtGravity = false;
  bool written = false;
  // Asleep in Bullet and its resting pose written to the transform: set by the write-back, which
  // reads Bullet's state after each step, and cleared when the body is built anew.
  bool sleepWritten = false;
  bool parked = false;  // out of Bullet until something disturbs it
  bool wake = false;    // a solid collider came near: rejoin before the next step
  float builtMass = 0;
  RigidbodyConstraints builtConstraints = RigidbodyConstraints::None;  // as last handed to Bullet
  int builtLayer = 0;
  int asleepSteps = 0;  // steps since its resting pose was written
  std::unique_ptr<btRigidBody> body;
  // Its solid colliders, in creation order: those whose `body` is this one, kept between steps.
  std::vector<ColliderEntry*> members;
  Vec3 writtenPosition;  // the pose last written to the transform
  Quat writtenRotation;
  Vec3 stepStartPosition;
  std::vector<uint32_t> parkedSlots;  // its solid colliders' slots in the world's parked grid
  // Read only when the body is rebuilt: last, after what every step reads.
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;  // the shape of a body without solid colliders

  [[nodiscard]] const Rigidbody* component() const { return rigidbody; }
};

// A crowd's records are far apart in memory and each is read once a step, so a loop over them
// waits on one load after another. This starts the loads a few records ahead: the record's
// first `lines` cache lines, then (once it has arrived) its component's first `componentBytes`
// and its object.
// Always inlined, and local to each file that includes it (static): to the compiler a prefetch
// has no effect, so a call made only of them is dropped as useless. It did so, silently, while
// this was an ordinary function, and again while it was an inline template shared by the files
// of the world: the loops compiled without a single prefetch.
template <class Entry>
[[gnu::always_inline]] static inline void ReadAhead(const std::vector<Entry*>& list, std::size_t i,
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

// Shape building (shape_building.cpp): Bullet's shape for a collider's built shape, and a
// collider's pose in its body's frame.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s);
btTransform PoseInBody(const Collider& collider, const Transform& bodyTransform);

}  // namespace motorcade::physics_detail
