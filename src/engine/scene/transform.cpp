/*
 * Keeps local values as the source of truth and world values as a cache. World setters convert
 * into the parent's space, store local values and call Invalidate, which marks the subtree stale;
 * the next world read runs Refresh, which climbs to the nearest up-to-date ancestor and composes
 * back down. Reparenting uses the same path, with both child lists updated in between.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace motorcade {
namespace {

// A zero scale on an axis has no inverse, so that axis yields 0 instead of infinity or NaN.
float SafeDivide(float a, float b) {
  return b == 0.0f ? 0.0f : a / b;
}

Vec3 SafeDivide(Vec3 a, Vec3 b) {
  return {SafeDivide(a.x, b.x), SafeDivide(a.y, b.y), SafeDivide(a.z, b.z)};
}

}  // namespace

void Transform::Invalidate() {
  if (stale_) return;
  stale_ = true;
  // Counts only the step from fresh to stale: three setters in a row without a read between them
  // add 1.
  ++poseVersion_;
  if (!freshBelow_) return;
  freshBelow_ = false;
  for (Transform* child : children_) child->Invalidate();
}

void Transform::Refresh() const {
  if (parent_ == nullptr) {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  } else {
    // The parent goes first, so a fresh transform never sits below a stale one; Invalidate's early
    // return depends on this.
    if (parent_->stale_) parent_->Refresh();
    worldPosition_ = parent_->worldPosition_ +
                     parent_->worldRotation_ * Scale(parent_->worldScale_, localPosition_);
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = Scale(parent_->worldScale_, localScale_);
    // Without this flag the parent's next Invalidate would skip its children and leave this pose
    // outdated.
    parent_->freshBelow_ = true;
  }
  stale_ = false;
}

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Invalidate();
}

void Transform::SetRotation(Quat world) {
  world = world.Normalized();
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
  Invalidate();
}

void Transform::SetPose(Vec3 position, Quat rotation) {
  rotation = rotation.Normalized();
  if (parent_ == nullptr) {
    localRotation_ = rotation;
    localPosition_ = position;
  } else {
    // What SetRotation and SetPosition read of the parent, brought up to date once.
    const Transform& parent = *parent_;
    if (parent.stale_) parent.Refresh();
    const Quat inverse = parent.worldRotation_.Inverse();
    localRotation_ = (inverse * rotation).Normalized();
    const Vec3 turned = inverse * (position - parent.worldPosition_);
    const Vec3 scale = parent.worldScale_;
    // Undoes Refresh: with an unrotated parent at x = 10 and scale 2, world x = 16 gives (16 - 10)
    // / 2 = 3.
    localPosition_ = scale == Vec3::One() ? turned : SafeDivide(turned, scale);
  }
  Invalidate();
}

void Transform::RotateLocal(Vec3 axis, float degrees) {
  // The turn multiplies on the right, so the axis is read in the object's own frame; RotateWorld
  // multiplies on the left.
  SetLocalRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
}

void Transform::RotateWorld(Vec3 axis, float degrees) {
  SetRotation(Quat::AngleAxis(degrees, axis) * rotation());
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Vec3 turned = rotation().Inverse() * (world - position());
  // Dividing by 1 gives the same bits: an unscaled parent (most of them) skips the divisions.
  const Vec3 scale = lossyScale();
  return scale == Vec3::One() ? turned : SafeDivide(turned, scale);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // Starts at this transform, so a transform counts as its own child and SetParent also refuses to
  // put an object under itself.
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent != nullptr && parent->IsChildOf(*this)) return;  // would make a cycle
  // Read before detaching, while the old parent still defines the world pose.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
  }
  Invalidate();
  owner_.RefreshActiveInHierarchy();
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  Invalidate();
  owner_.RefreshActiveInHierarchy();
}

}  // namespace motorcade
