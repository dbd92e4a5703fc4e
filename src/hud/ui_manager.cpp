#include "hud/ui_manager.h"

#include "economy/wallet.h"
#include "engine/animation/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/float_text.h"
#include "engine/math/vec.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "vehicles/president.h"

// StoredProgressControl, NextLevelControl and RandomLevel belong to the level progression
// (flow/level_progression.cpp).

namespace motorcade {
namespace {

constexpr const char* kWalletKey = "Money";

// The distance from the president to the finish now, or nothing when either is missing.
bool DistanceToFinish(float& out) {
  GameManager* hub = GameManager::instance.get();
  if (hub == nullptr || !hub->finishTrigger || !hub->president) return false;
  out =
      Distance(hub->finishTrigger->transform().position(), hub->president->transform().position());
  return true;
}

}  // namespace

void UIManager::OnCreate() {
  if (!instance) instance = this;
  StoredProgressControl();
  MoneyControl();
}

void UIManager::OnStart() {
  float d = 0;
  if (DistanceToFinish(d)) distance = d;
}

void UIManager::OnFrame() {
  GameManager* hub = GameManager::instance.get();
  if (hub != nullptr && hub->gameIsRunning) SetProggress();
}

void UIManager::MoneyControl() {
  KeyValueStore& store = engine().store();
  if (!store.HasKey(kWalletKey)) store.SetFloat(kWalletKey, 0);
  if (moneyCount) moneyCount->text = FloatText(store.GetFloat(kWalletKey));
}

void UIManager::IncreaseMoney(float increaseCount) {
  KeyValueStore& store = engine().store();
  store.SetFloat(kWalletKey, WalletPlus(store.GetFloat(kWalletKey), increaseCount));
  if (moneyCount) moneyCount->text = FloatText(store.GetFloat(kWalletKey));
}

float UIManager::GetLevelProgress() {
  float d = 0;
  if (!DistanceToFinish(d)) return 0;
  // A level whose finish lies on the president's start has no distance to cover: it counts as
  // complete rather than dividing by zero.
  if (distance <= 0) return 0;
  return d * 100 / distance;
}

void UIManager::SetProggress() {
  if (!progressSlider) return;
  // 0.05 at the start, 1.05 at the finish; the slider keeps the value inside its own range.
  progressSlider->SetValue(1.05f - GetLevelProgress() / 100);
}

void UIManager::LevelFailed() {
  StartSequence(ShowMenu(menuFailed, "LevelFailed", 1, SoundEffects::Cue::MenuFailed));
}

void UIManager::LevelSuccess(float waitTime) {
  StartSequence(ShowMenu(menuSuccess, "LevelSuccess", waitTime, SoundEffects::Cue::MenuSuccess));
}

Sequence UIManager::ShowMenu(Ref<GameObject> menu, std::string animName, float time,
                             SoundEffects::Cue sound) {
  co_await WaitSeconds{time};
  if (GameObject* shown = menu.get()) {
    shown->SetActive(true);
    if (auto* clips = shown->GetComponent<ClipPlayer>()) clips->Play(animName);
    SoundEffects::Play(sound);
  }
}

void UIManager::ShowAchievement(const Ref<Image>& achievement) {
  if (!achievement) return;
  auto* clips = achievement->gameObject().GetComponent<ClipPlayer>();
  if (clips == nullptr) return;
  // A toast already showing starts again from its beginning.
  if (clips->IsPlaying()) clips->Stop();
  clips->Play();
}

void UIManager::StartTutorial(GameObject& tutorial) {
  for (const Ref<GameObject>& other : tutorials) {
    if (other) other->SetActive(false);
  }
  tutorial.SetActive(true);
  if (auto* clips = tutorial.GetComponent<ClipPlayer>()) clips->Play();
}

void UIManager::StopTutorial(GameObject& tutorial) {
  tutorial.SetActive(false);
}

}  // namespace motorcade
