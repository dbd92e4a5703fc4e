#pragma once

#include <cstdint>

#include "engine/core/field_codec.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace motorcade {

class PhysicsWorld;
namespace physics_detail {
struct BodyEntry;
}  // namespace physics_detail

// Axes a rigid body may not move along or turn about; the values combine as bit flags.
enum class RigidbodyConstraints : int32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 2 | 4 | 8,
  FreezeRotation = 16 | 32 | 64,
  FreezeAll = 2 | 4 | 8 | 16 | 32 | 64,
};

[[nodiscard]] constexpr RigidbodyConstraints operator|(RigidbodyConstraints a,
                                                       RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
[[nodiscard]] constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

class Rigidbody;

// Whether a rigid body follows its transform instead of the solver: read and assigned like a
// bool. Switching it tells the physics world, which leaves a kinematic body without solid
// colliders out of its steps until something about it changes.
class KinematicSwitch {
 public:
  explicit KinematicSwitch(Rigidbody& body) : body_(body) {}
  KinematicSwitch(const KinematicSwitch&) = delete;
  KinematicSwitch& operator=(const KinematicSwitch& other) { return *this = other.on_; }
  KinematicSwitch& operator=(bool on);
  operator bool() const { return on_; }  // NOLINT(google-explicit-constructor): reads as a bool

 private:
  Rigidbody& body_;
  bool on_ = false;
};

enum class ForceMode {
  Force,    // newtons, applied over the next physics step
  Impulse,  // newton-seconds, applied at once
};

// Makes its object a body of the physics world. A dynamic body is moved by the solver and writes
// its pose to the transform after each physics step; setting the transform by code teleports it.
// A kinematic body follows its transform and pushes dynamic bodies without being pushed. Its
// solid colliders are those on its object and on descendants without a body of their own.
// The tuning fields may change at any time; the world applies them before its next step.
// Cache-line aligned, with what the physics world reads of every body at every step (the fields,
// the velocities and the force) in its first two lines and the world's own links last.
class alignas(kCacheLine) Rigidbody : public Component {
 public:
  float mass = 1.0f;                   // kilograms
  KinematicSwitch isKinematic{*this};  // follows its transform instead of the solver
  bool useGravity = true;              // falls at 9.81 units per second squared
  float drag = 0.0f;                   // per second: v <- v / (1 + drag * dt) each physics step
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  // Masses below this are raised to it (a zero mass would make the body immovable).
  static constexpr float kMinMass = 1e-4f;  // kilograms

  // Units per second, in world space; frozen axes read and stay zero.
  [[nodiscard]] Vec3 velocity() const { return velocity_; }
  void SetVelocity(Vec3 v) { velocity_ = FreezeLinear(v); }
  // Radians per second about the world axes; frozen axes read and stay zero.
  [[nodiscard]] Vec3 angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(Vec3 w) { angularVelocity_ = FreezeAngular(w); }
  // Ignored by kinematic bodies.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

  [[nodiscard]] Vec3 FreezeLinear(Vec3 v) const;
  [[nodiscard]] Vec3 FreezeAngular(Vec3 w) const;

 protected:
  void OnCreate() override;
  void OnActivated() override;
  void OnDeactivated() override;
  void OnDestroyQueued() override;
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld;
  friend class KinematicSwitch;
  Vec3 velocity_;
  Vec3 angularVelocity_;
  Vec3 pendingForce_;  // newtons, for the next step
  PhysicsWorld* world_ = nullptr;
  physics_detail::BodyEntry* entry_ = nullptr;  // the world's record of this body
};

// Scene files set the switch as a bool.
template <>
struct FieldCodec<KinematicSwitch> {
  static std::string TypeName() { return FieldCodec<bool>::TypeName(); }
  static void Read(const nlohmann::json& v, KinematicSwitch& out, FieldReader& r) {
    bool on = false;
    FieldCodec<bool>::Read(v, on, r);
    out = on;
  }
  static nlohmann::json Write(bool v) { return FieldCodec<bool>::Write(v); }
};

}  // namespace motorcade
