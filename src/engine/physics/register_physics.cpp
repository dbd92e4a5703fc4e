/*
 * Binds string names to component types and to pointers to their members, one chain of calls per
 * type. `isKinematic` is a KinematicSwitch, not a plain bool, so a value read through its
 * FieldCodec is assigned with the switch's operator=, which can notify the physics world.
 */
#include "engine/physics/register_physics.h"

#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace motorcade {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  // `center` and `isTrigger` belong to the base Collider, yet each collider type has to list them
  // in its own chain.
  registry.Add<BoxCollider>("BoxCollider")
      .Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("size", &BoxCollider::size);
  registry.Add<SphereCollider>("SphereCollider")
      .Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("radius", &SphereCollider::radius);
  registry.Add<CapsuleCollider>("CapsuleCollider")
      .Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("axis", &CapsuleCollider::axis);
  // `constraints` is the bit mask of RigidbodyConstraints, written as an integer (84, ...).
  registry.Add<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("drag", &Rigidbody::drag)
      .Field("constraints", &Rigidbody::constraints);
}

}  // namespace motorcade
