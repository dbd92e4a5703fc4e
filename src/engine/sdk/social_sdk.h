#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/sdk/sdk_params.h"

namespace motorcade {

// The social-network service: initialised with two callbacks, then logs app events.
class SocialSdk {
 public:
  using InitCallback = std::function<void()>;
  using VisibilityCallback = std::function<void(bool isGameShown)>;

  virtual ~SocialSdk() = default;
  virtual void Init(InitCallback onInitialised, VisibilityCallback onVisibility) = 0;
  [[nodiscard]] virtual bool IsInitialized() const = 0;
  virtual void ActivateApp() = 0;
  virtual void SetAutoLogAppEventsEnabled(bool enabled) = 0;
  virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                           const SdkParams& params) = 0;
  // The platform tells the game it was hidden or shown; forwards to the visibility callback.
  virtual void NotifyVisibility(bool isGameShown) = 0;
};

}  // namespace motorcade
