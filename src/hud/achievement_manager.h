#pragma once

#include "engine/scene/component.h"

namespace motorcade {

// Timed toasts for no damage, few guards, no losses, a damaged president driving on, and a new
// guard. The two counters belong to the program and are never reset.
class AchievementManager : public Component {
 public:
  int32_t fewGuardsCount = 0;      // the few-guards toast runs with at most this many guards
  float fewGuardsCertainTime = 0;  // seconds the few-guards condition must hold
  static inline int32_t totalDamageCount = 0;  // guard hits so far in this program run
  int32_t noDamageCertainTime = 5;             // seconds without a guard hit
  static inline int32_t lostGuardsCount = 0;   // guards wrecked so far in this program run
  int32_t noLostGuardsCertainTime = 8;         // seconds without a lost guard
  int32_t presidentDamagedCertainTime = 5;     // seconds the damaged president must keep going

  static void NewGuard();

 protected:
  void OnFrame() override;

 private:
  void NoDamage();
  void FewGuards();
  void NoLostLongTime();
  void PresidentDamagedContinues();

  float fewGuardsTimeCount = 0;
  float totalDamageTimeCount = 0;
  float lostGuardsTimeCount = 0;
  float presidentDamagedTime = 0;
};

}  // namespace motorcade
