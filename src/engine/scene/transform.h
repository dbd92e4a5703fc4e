#pragma once

#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace motorcade {

class GameObject;

// Position, rotation and scale of a scene object, kept relative to its parent. World values are
// composed from the parent chain on demand.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] GameObject& gameObject() const { return owner_; }

  [[nodiscard]] Vec3 position() const;
  void SetPosition(Vec3 world);
  [[nodiscard]] Quat rotation() const;
  void SetRotation(Quat world);
  // World rotation as Euler angles in degrees, each in [0, 360).
  [[nodiscard]] Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

  [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  [[nodiscard]] Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
  [[nodiscard]] Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  // Product of the scales up the parent chain.
  [[nodiscard]] Vec3 lossyScale() const;

  [[nodiscard]] Vec3 forward() const { return rotation() * Vec3::Forward(); }
  [[nodiscard]] Vec3 right() const { return rotation() * Vec3::Right(); }
  [[nodiscard]] Vec3 up() const { return rotation() * Vec3::Up(); }

  // Turns the object by `degrees` about its own axis `axis`.
  void RotateLocal(Vec3 axis, float degrees);
  // Turns the object by `degrees` about the world axis `axis` through its own origin.
  void RotateWorld(Vec3 axis, float degrees);

  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
  [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;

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

  GameObject& owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace motorcade
