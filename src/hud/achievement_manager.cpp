#include "hud/achievement_manager.h"

#include "engine/core/engine.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "hud/ui_manager.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

// Shows one of the HUD's toasts and writes its message to the debug log.
void Toast(Ref<Image> UIManager::*toast, const char* message) {
  if (UIManager* hud = UIManager::instance.get()) hud->ShowAchievement(hud->*toast);
  Engine::Current().log().Log(message);
}

// Adds the frame to `timer` while `holds`; once the timer reaches `threshold` seconds the toast
// shows and the timer starts over. While the condition fails the timer pauses.
void Advance(bool holds, float& timer, float threshold, Ref<Image> UIManager::*toast,
             const char* message) {
  if (!holds) return;
  timer += Engine::Current().time().deltaTime();
  if (timer >= threshold) {
    Toast(toast, message);
    timer = 0;
  }
}

}  // namespace

void AchievementManager::NewGuard() {
  Toast(&UIManager::perfect, "Tebrikler yeni guard");
}

void AchievementManager::OnFrame() {
  GameManager* hub = GameManager::instance.get();
  // The toasts praise the drive: the timers count only while the convoy drives, not while the
  // player looks at the upgrade panel (the level's running flag is already up there) nor after
  // the level has ended.
  if (hub == nullptr || !hub->gameIsRunning || !InputManager::IsMoving()) return;
  NoDamage();
  FewGuards();
  NoLostLongTime();
  PresidentDamagedContinues();
}

void AchievementManager::NoDamage() {
  Advance(totalDamageCount == 0, totalDamageTimeCount, static_cast<float>(noDamageCertainTime),
          &UIManager::undamaged, "Bir süredir hiç hasar almadık");
}

void AchievementManager::FewGuards() {
  const GameManager& hub = *GameManager::instance;
  const President* president = hub.president.get();
  const bool holds = static_cast<int64_t>(hub.listGuards.size()) <= fewGuardsCount &&
                     president != nullptr && !president->isCrashed;
  Advance(holds, fewGuardsTimeCount, fewGuardsCertainTime, &UIManager::hangOn,
          "Bir süredir az sayıda araçla devam ediyoruz");
}

void AchievementManager::NoLostLongTime() {
  Advance(lostGuardsCount == 0, lostGuardsTimeCount, static_cast<float>(noLostGuardsCertainTime),
          &UIManager::safe, "Uzun süredir araç kaybetmedik");
}

void AchievementManager::PresidentDamagedContinues() {
  const President* president = GameManager::instance->president.get();
  const bool holds = president != nullptr && president->crashCount >= 1 && !president->isCrashed;
  Advance(holds, presidentDamagedTime, static_cast<float>(presidentDamagedCertainTime),
          &UIManager::damaged, "Başkan hasar aldığı halde uzun süredir devam ediyoruz");
}

}  // namespace motorcade
