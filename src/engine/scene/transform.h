#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace motorcade {

class GameObject;

// Position, rotation and scale of a scene object, kept relative to its parent. World values are
// composed from the parent chain when first read after a change and kept until the object or
// one of its ancestors changes again (every world read of a frame after the first is a load).
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] GameObject& gameObject() const { return owner_; }

  [[nodiscard]] Vec3 position() const {
    if (stale_) Refresh();
    return worldPosition_;
  }
  void SetPosition(Vec3 world);
  [[nodiscard]] Quat rotation() const {
    if (stale_) Refresh();
    return worldRotation_;
  }
  void SetRotation(Quat world);
  // Both at once, the same bits as SetRotation(rotation) then SetPosition(position): the parent's
  // pose is read once and the object's pose goes out of date once.
  void SetPose(Vec3 position, Quat rotation);
  // World rotation as Euler angles in degrees, each in [0, 360).
  [[nodiscard]] Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

  [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Invalidate();
  }
  [[nodiscard]] Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    Invalidate();
  }
  [[nodiscard]] Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Invalidate();
  }
  // Product of the scales up the parent chain.
  [[nodiscard]] Vec3 lossyScale() const {
    if (stale_) Refresh();
    return worldScale_;
  }

  [[nodiscard]] Vec3 forward() const { return rotation() * Vec3::Forward(); }
  [[nodiscard]] Vec3 right() const { return rotation() * Vec3::Right(); }
  [[nodiscard]] Vec3 up() const { return rotation() * Vec3::Up(); }

  // Turns the object by `degrees` about its own axis `axis`.
  void RotateLocal(Vec3 axis, float degrees);
  // Turns the object by `degrees` about the world axis `axis` through its own origin.
  void RotateWorld(Vec3 axis, float degrees);

  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const {
    if (stale_) Refresh();
    return worldPosition_ + worldRotation_ * Scale(worldScale_, local);
  }
  [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;

  // Changes whenever the world pose or the parent may have changed since it was last read: a
  // reader that read the pose and notes this number knows the pose is the same while it is.
  [[nodiscard]] uint64_t poseVersion() const { return poseVersion_; }
  // Where the part of the transform that a frame reads ends: the children come after it.
  [[nodiscard]] const void* readEnd() const { return &children_; }

  [[nodiscard]] Transform* parent() const { return parent_; }
  // Moves the object under `parent` (nullptr: the scene root). With `keepWorldPose` its world
  // position, rotation and scale stay as they were; otherwise its local values are kept.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
  [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
  [[nodiscard]] Transform* GetChild(int index) const;
  [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class Scene;
  void DetachFromParent();
  // Marks the world pose of this transform and its descendants out of date. A transform whose
  // pose is out of date has every descendant out of date too, so the walk stops at one that is,
  // and it visits the children only when one of them was brought up to date since the last walk.
  void Invalidate();
  // Brings the world pose up to date from the parent's, with the same arithmetic as composing
  // the chain on every read, so cached and composed values are the same bits.
  void Refresh() const;

  // What the frame's loops read of every object (the pose, composed or not, and its versions)
  // comes first, so that with its object's flags it takes two cache lines; the children last.
  GameObject& owner_;
  Transform* parent_ = nullptr;
  mutable bool stale_ = true;
  // Set when a child brings its pose up to date, cleared when the walk marks them all out of date:
  // an object moved every frame then leaves alone the parts below it that nothing reads.
  mutable bool freshBelow_ = false;
  uint64_t poseVersion_ = 0;  // counts the changes from an up-to-date pose to an out-of-date one
  mutable Vec3 worldPosition_;
  mutable Quat worldRotation_;
  mutable Vec3 worldScale_ = Vec3::One();
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  std::vector<Transform*> children_;
};

}  // namespace motorcade
