#pragma once

#include <string>

#include "engine/scene/component.h"

namespace motorcade {

// Reports the start and the end of every level to the analytics SDK and the social-network SDK.
class SdkManager : public Component {
 public:
  float time = 0;  // seconds counted while the level runs

  void LevelEnded();
  void SendEventOnFinish(const std::string& loseOrWin);
  float GetLevelProgress(const std::string& loseOrWin);

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void SendEventOnStart();
  void InitCallback();
  void OnVisibilityChanged(bool isGameShown);
};

}  // namespace motorcade
