#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/physics/collider.h"

class btCollisionShape;

namespace motorcade::physics_detail {

// Bullet's shapes for bodies made of one collider at their origin (a ragdoll's limbs), one for
// each built shape: every limb of one size collides through the same shape, so Bullet's step
// reads one shape for all of them instead of one apart in memory for each. A shape no body uses
// is freed at the next sweep, which runs once as many shapes have been made as there were in use
// after the last one, so a scene whose sizes keep changing keeps only what it uses.
class SharedShapes {
 public:
  SharedShapes();
  ~SharedShapes();
  SharedShapes(const SharedShapes&) = delete;
  SharedShapes& operator=(const SharedShapes&) = delete;

  // The shape for `s`: made as MakeShape makes it on first use, the same one afterwards.
  btCollisionShape* For(const ColliderShape& s);
  // True once enough shapes have been made since the last sweep that one is due.
  [[nodiscard]] bool SweepDue() const { return shapes_.size() >= sweepAt_; }
  // Frees every shape not in `inUse`.
  void Sweep(const std::unordered_set<const btCollisionShape*>& inUse);
  [[nodiscard]] std::size_t size() const { return shapes_.size(); }

 private:
  // A built shape's fields bit for bit: sizes that compare equal as floats but differ in their
  // bits (0 and -0) only make two equal shapes, and a NaN still finds its own.
  using Key = std::array<uint32_t, 7>;
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  static Key KeyOf(const ColliderShape& s);

  std::unordered_map<Key, std::unique_ptr<btCollisionShape>, KeyHash> shapes_;
  std::size_t sweepAt_;
};

}  // namespace motorcade::physics_detail
