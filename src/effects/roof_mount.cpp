#include "effects/roof_mount.h"

#include "flow/game_manager.h"
#include "vehicles/guard.h"
#include "vehicles/guard_pos.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

constexpr const char* kLeadSlot = "F";  // the formation slot straight ahead of the president

// The guard that leads the convoy (the front slot's), else the first guard in formation, else
// the president's car.
const Transform* ConvoyCar() {
  const GameManager* hub = GameManager::instance.get();
  if (hub == nullptr) return nullptr;
  const Transform* first = nullptr;
  for (const Ref<Guard>& guard : hub->listGuards) {
    if (!guard || !guard->isInGuardPos || !guard->gameObject().activeInHierarchy()) continue;
    const GuardPos* slot = guard->guardPosPoint.get();
    if (slot != nullptr && slot->posName == kLeadSlot) return &guard->transform();
    if (first == nullptr) first = &guard->transform();
  }
  if (first != nullptr) return first;
  if (const President* president = hub->president.get()) return &president->transform();
  return nullptr;
}

}  // namespace

void RoofMount::OnLateFrame() {
  const Transform* car = ConvoyCar();
  if (car == nullptr) return;
  transform().SetPosition(car->TransformPoint(offset));
  transform().SetRotation(car->rotation());
}

}  // namespace motorcade
