#include "effects/roof_mount.h"

#include "flow/game_manager.h"
#include "vehicles/guard.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

const Transform* ConvoyCar() {
  const GameManager* hub = GameManager::instance.get();
  if (hub == nullptr) return nullptr;
  for (const Ref<Guard>& guard : hub->listGuards) {
    if (guard && guard->isInGuardPos && guard->gameObject().activeInHierarchy())
      return &guard->transform();
  }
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
