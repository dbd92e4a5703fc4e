#pragma once

#include "engine/scene/component.h"

namespace motorcade {

class Guard;

// A roadside trigger volume with a parked guard that joins the convoy when it passes.
class GuardArea : public Component {
 public:
  Ref<Guard> guard;         // the parked guard
  bool isGuardHere = true;  // still holds its parked guard

  Sequence SetActiveGuard(float time);
  void SetActiveGuard();

 protected:
  void OnStart() override;
  void OnTriggerBegin(Collider& other) override;
};

}  // namespace motorcade
