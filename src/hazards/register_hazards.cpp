/*
 * Ties the names scene files use to the protestor, its animation hook and the track triggers, and
 * exposes the protestor's public data through member pointers.
 */
#include "hazards/register_hazards.h"

#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "hazards/protestor.h"
#include "hazards/track_triggers.h"

namespace motorcade {

void RegisterHazardsComponents(ComponentRegistry& registry) {
  // The private handles run_ and attacks_ stay off this list: their initializers already fix the
  // parameter names.
  registry.Add<Protestor>("Protestor")
      .Field("protestorType", &Protestor::protestorType)
      .Field("speedNow", &Protestor::speedNow)
      .Field("fieldOfView", &Protestor::fieldOfView)
      .Field("animIsRunning", &Protestor::animIsRunning)
      .Field("canFollow", &Protestor::canFollow)
      .Field("isAttacking", &Protestor::isAttacking)
      .Field("isFollowing", &Protestor::isFollowing)
      .Field("animator", &Protestor::animator)
      .Field("ragdollBodies", &Protestor::ragdollBodies)
      .Field("ragdollColliders", &Protestor::ragdollColliders)
      .Field("attackType", &Protestor::attackType);
  // From here on the types declare no data members of their own, so a name is all they need.
  registry.Add<AnimationTriggerManager>("AnimationTriggerManager");
  registry.Add<Barrier>("Barrier");
  registry.Add<Crashable>("Crashable");
  registry.Add<Money>("Money");
  registry.Add<FinishTrigger>("FinishTrigger");
  registry.Add<SecurityGuard>("SecurityGuard");
}

}  // namespace motorcade
