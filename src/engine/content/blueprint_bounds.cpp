/*
 * Works out axis-aligned world bounds for a blueprint's colliders straight from the authored
 * values, without building a scene. The node's placement is composed by climbing to its root, size
 * fields become half extents along the object's own axes, and these are turned into a box around
 * the rotated shape. Fields that were not authored take fallback values written here, so the
 * bounds are right only while those equal the defaults of the collider components.
 */
#include "engine/content/blueprint_bounds.h"

#include <algorithm>
#include <cmath>

#include "engine/math/quat.h"

namespace motorcade {
namespace {

struct Pose {
  Vec3 position;
  Quat rotation = Quat::Identity();
  Vec3 scale = Vec3::One();
};

// The authored placement of `node` in the world, composed down from its root.
Pose WorldPose(const Blueprint& bp, int node) {
  const BlueprintNode& n = bp.nodes()[node];
  const Pose parent = n.parent >= 0 ? WorldPose(bp, n.parent) : Pose{};
  // The parent's scale applies first, then its rotation, then its position: under an unrotated
  // parent at x 10 with scale 2, a child at x 3 stands at 10 + 2 * 3 = 16.
  return {parent.position + parent.rotation * Scale(parent.scale, n.position),
          parent.rotation * Quat::Euler(n.rotation), Scale(parent.scale, n.scale)};
}

Vec3 VecField(const BlueprintComponent& c, std::string_view name, Vec3 fallback) {
  const BlueprintField* f = c.FindField(name);
  if (f == nullptr || !f->value.is_array() || f->value.size() != 3) return fallback;
  return {f->value[0].get<float>(), f->value[1].get<float>(), f->value[2].get<float>()};
}

float FloatField(const BlueprintComponent& c, std::string_view name, float fallback) {
  const BlueprintField* f = c.FindField(name);
  return f != nullptr && f->value.is_number() ? f->value.get<float>() : fallback;
}

Vec3 Abs(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

bool CarriedByBody(const Blueprint& bp, int node) {
  for (int n = node; n >= 0; n = bp.nodes()[n].parent) {
    if (bp.nodes()[n].FindComponent("Rigidbody")) return true;
  }
  return false;
}

bool ActiveInHierarchy(const Blueprint& bp, int node) {
  for (int n = node; n >= 0; n = bp.nodes()[n].parent) {
    if (!bp.nodes()[n].active) return false;
  }
  return true;
}

// CollidersOf takes absolute values, which hides the sign, so it is looked up here in the authored
// numbers. Arrays are searched element by element because a box size has three.
bool AuthoredNegative(const BlueprintComponent& c) {
  for (const char* name : {"size", "radius", "height"}) {
    const BlueprintField* f = c.FindField(name);
    if (f == nullptr) continue;
    if (f->value.is_number() && f->value.get<double>() < 0) return true;
    if (f->value.is_array()) {
      for (const auto& v : f->value) {
        if (v.is_number() && v.get<double>() < 0) return true;
      }
    }
  }
  return false;
}

}  // namespace

std::vector<ColliderBounds> CollidersOf(const Blueprint& bp, int node) {
  std::vector<ColliderBounds> out;
  const Pose pose = WorldPose(bp, node);
  for (const BlueprintComponent& c : bp.nodes()[node].components) {
    const std::string& type = c.type->name;
    if (!c.enabled ||
        (type != "BoxCollider" && type != "SphereCollider" && type != "CapsuleCollider")) {
      continue;
    }
    // Half extents along the object's own axes, before its rotation.
    Vec3 half;
    const Vec3 s = Abs(pose.scale);
    if (type == "BoxCollider") {
      // A negative scale mirrors the box but must not turn its extents inside out, or min would
      // exceed max.
      half = Abs(Scale(VecField(c, "size", Vec3::One()), s)) * 0.5f;
    } else {
      const float r = std::fabs(FloatField(c, "radius", 0.5f)) * std::max({s.x, s.y, s.z});
      const float h = type == "CapsuleCollider" ? std::fabs(FloatField(c, "height", 2)) : 0;
      // Taking the larger of radius and half height covers a capsule whichever way it lies: radius
      // 0.5 and height 2 at scale 1 give a half extent of 1 on each axis.
      half = Vec3::One() * std::max(r, h * 0.5f * std::max({s.x, s.y, s.z}));
    }
    const Vec3 centre =
        pose.position + pose.rotation * Scale(pose.scale, VecField(c, "center", {}));
    Vec3 extent;
    // The reach along a world axis is the sum of what the three rotated half axes contribute to
    // it. Half extents of 1 turned 45 degrees about y reach about 1.41 in x and z and stay 1 in y.
    for (const Vec3 axis : {Vec3{half.x, 0, 0}, Vec3{0, half.y, 0}, Vec3{0, 0, half.z}})
      extent += Abs(pose.rotation * axis);
    const BlueprintField* trigger = c.FindField("isTrigger");
    out.push_back({node, centre - extent, centre + extent,
                   trigger != nullptr && trigger->value.is_boolean() && trigger->value.get<bool>(),
                   CarriedByBody(bp, node), ActiveInHierarchy(bp, node), AuthoredNegative(c)});
  }
  return out;
}

Vec3 WorldPosition(const Blueprint& bp, int node) {
  return WorldPose(bp, node).position;
}

bool BoundsOverlap(const ColliderBounds& a, const ColliderBounds& b) {
  // The comparisons are strict, so boxes spanning 0 to 1 and 1 to 2 on an axis only touch and do
  // not overlap.
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y &&
         a.min.z < b.max.z && b.min.z < a.max.z;
}

}  // namespace motorcade
