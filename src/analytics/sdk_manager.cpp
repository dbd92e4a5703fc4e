#include "analytics/sdk_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/sdk/social_sdk.h"
#include "engine/store/key_value_store.h"
#include "flow/game_manager.h"
#include "hud/ui_manager.h"

namespace motorcade {

namespace {

constexpr const char* kLevelNowIndex = "LevelNowIndex";  // 0-based level being played
constexpr float kWholeLevel = 100;                       // percent

}  // namespace

void SdkManager::OnStart() {
  // A scene that is left before its first frame (scene 0 forwarding a returning player to the
  // stored level) is not a level played: the level that follows reports its own start.
  if (engine().pendingSceneLoad()) return;
  SendEventOnStart();
  time = 0;
  // The SDK keeps the callbacks beyond this scene: they reach the component only while it lives.
  Ref<SdkManager> self(this);
  engine().social().Init(
      [self] {
        if (SdkManager* sdk = self.get()) sdk->InitCallback();
      },
      [self](bool isGameShown) {
        if (SdkManager* sdk = self.get()) sdk->OnVisibilityChanged(isGameShown);
      });
}

void SdkManager::OnFrame() {
  const GameManager* hub = GameManager::instance.get();
  if (hub != nullptr && hub->gameIsRunning) time += engine().time().deltaTime();
}

void SdkManager::SendEventOnStart() {
  AnalyticsSdk& analytics = engine().analytics();
  SdkParams params;
  params.Add("Level", engine().store().GetInt(kLevelNowIndex) + 1);
  analytics.ReportEvent("level_start", params);
  analytics.Flush();
}

void SdkManager::InitCallback() {
  SocialSdk& social = engine().social();
  if (!social.IsInitialized()) return;
  social.ActivateApp();
  engine().log().Log("SDK Activated");
  social.SetAutoLogAppEventsEnabled(true);
}

void SdkManager::OnVisibilityChanged(bool isGameShown) {
  engine().log().Log(std::string("Is game showing? ") + (isGameShown ? "True" : "False"));
}

void SdkManager::LevelEnded() {
  const int32_t level = engine().store().GetInt(kLevelNowIndex);
  SdkParams params;
  params.Add("fb_content_id", "Level " + std::to_string(level));
  params.Add("fb_description", std::string("Level Completed"));
  engine().social().LogAppEvent("fb_mobile_tutorial_completion", std::nullopt, params);
}

void SdkManager::SendEventOnFinish(const std::string& loseOrWin) {
  AnalyticsSdk& analytics = engine().analytics();
  SdkParams params;
  params.Add("Level", engine().store().GetInt(kLevelNowIndex) + 1);
  params.Add("Finish_Type", loseOrWin);
  params.Add("Spent_Time", static_cast<int32_t>(time));
  params.Add("Level_Progress", GetLevelProgress(loseOrWin));
  analytics.ReportEvent("level_finish", params);
  analytics.Flush();
}

float SdkManager::GetLevelProgress(const std::string& loseOrWin) {
  if (loseOrWin == "win") return kWholeLevel;
  UIManager* hud = UIManager::instance.get();
  const float remaining = hud != nullptr ? hud->GetLevelProgress() : kWholeLevel;
  return kWholeLevel - remaining;
}

}  // namespace motorcade
