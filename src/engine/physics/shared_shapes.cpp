// The shapes shared by the bodies made of one collider at their origin (a ragdoll's limbs).

#include "engine/physics/shared_shapes.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <iterator>

#include "engine/core/bit_cast.h"
#include "engine/physics/world_records.h"

namespace motorcade::physics_detail {
namespace {
constexpr std::size_t kFirstSweep = 64;  // shapes made before the first sweep is due
}  // namespace

SharedShapes::SharedShapes() : sweepAt_(kFirstSweep) {}
SharedShapes::~SharedShapes() = default;

std::size_t SharedShapes::KeyHash::operator()(const Key& k) const {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the words
  for (uint32_t w : k) h = (h ^ w) * 1099511628211ull;
  return static_cast<std::size_t>(h);
}

SharedShapes::Key SharedShapes::KeyOf(const ColliderShape& s) {
  return {static_cast<uint32_t>(s.kind),           BitCast<uint32_t>(s.halfExtents.x),
          BitCast<uint32_t>(s.halfExtents.y),      BitCast<uint32_t>(s.halfExtents.z),
          BitCast<uint32_t>(s.radius),             BitCast<uint32_t>(s.height),
          static_cast<uint32_t>(s.axis)};
}

btCollisionShape* SharedShapes::For(const ColliderShape& s) {
  auto [it, made] = shapes_.try_emplace(KeyOf(s));
  if (made) it->second = MakeShape(s);
  return it->second.get();
}

void SharedShapes::Sweep(const std::unordered_set<const btCollisionShape*>& inUse) {
  std::erase_if(shapes_, [&](const auto& entry) { return !inUse.contains(entry.second.get()); });
  sweepAt_ = std::max(kFirstSweep, 2 * shapes_.size());
}

}  // namespace motorcade::physics_detail
