#include "vehicles/guard_manager.h"

#include <charconv>
#include <limits>
#include <string>

#include "engine/ui/rect_transform.h"
#include "flow/game_manager.h"
#include "vehicles/guard.h"
#include "vehicles/health.h"

namespace motorcade {

void GuardManager::PlaceGuards(Guard& guard) {
  guard.canFollow = true;
  guard.FindEmptyPos();
  guard.transform().SetParent(nullptr);  // leaves its area, keeping its world pose
  if (const GameManager* gm = GameManager::instance.get()) guard.speedNow = gm->convoySpeed;
  guard.ConstrainBodyForConvoy();
}

void GuardManager::FindPositionsForGuards() {
  GameManager* gm = GameManager::instance.get();
  if (gm == nullptr) return;
  // Earlier guards of the list claim first.
  for (std::size_t i = 0; i < gm->listGuards.size(); ++i) {
    if (Guard* guard = gm->listGuards[i].get()) guard->FindEmptyPos();
  }
}

void GuardManager::SetBarWidths() {
  const GameManager* gm = GameManager::instance.get();
  if (gm == nullptr) return;
  for (const Ref<Guard>& guard : gm->listGuards) {
    if (!guard || !guard->health) continue;
    if (auto* rect = guard->health->GetComponent<RectTransform>()) {
      rect->size = {static_cast<float>(gm->guardHeathBarWidth), 20};
    }
  }
}

int GuardManager::GetNumFromString(std::string_view str) {
  std::string digits;
  for (char c : str) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  if (digits.empty()) return -1;
  int value = 0;
  // Only digits were collected, so the one way to fail is a number too large for 32 bits.
  if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc{}) {
    return std::numeric_limits<int>::max();
  }
  return value;
}

}  // namespace motorcade
