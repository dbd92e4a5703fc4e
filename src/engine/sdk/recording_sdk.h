#pragma once

#include <string>
#include <vector>

#include "engine/sdk/analytics_sdk.h"
#include "engine/sdk/social_sdk.h"

namespace motorcade {

// One call made to an SDK, as a recorder keeps it.
struct SdkCall {
  std::string op;    // "event", "flush", "init", "activate", "autolog", "app_event", ...
  std::string name;  // event name where the call has one
  SdkParams params;
  std::optional<float> valueToSum;
  bool flag = false;  // the argument of autolog / visibility
};

// Analytics SDK that keeps every call in order (tests, and runs without a data folder).
class RecordingAnalytics final : public AnalyticsSdk {
 public:
  void ReportEvent(const std::string& name, const SdkParams& params) override {
    calls.push_back({"event", name, params, std::nullopt, false});
  }
  void Flush() override { calls.push_back({"flush", "", {}, std::nullopt, false}); }

  std::vector<SdkCall> calls;
};

// Social-network SDK that keeps every call in order and reports itself initialised at once.
class RecordingSocial final : public SocialSdk {
 public:
  void Init(InitCallback onInitialised, VisibilityCallback onVisibility) override {
    calls.push_back({"init", "", {}, std::nullopt, false});
    visibility_ = std::move(onVisibility);
    initialised_ = true;
    if (onInitialised) onInitialised();
  }
  [[nodiscard]] bool IsInitialized() const override { return initialised_; }
  void ActivateApp() override { calls.push_back({"activate", "", {}, std::nullopt, false}); }
  void SetAutoLogAppEventsEnabled(bool enabled) override {
    calls.push_back({"autolog", "", {}, std::nullopt, enabled});
  }
  void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                   const SdkParams& params) override {
    calls.push_back({"app_event", name, params, valueToSum, false});
  }
  void NotifyVisibility(bool isGameShown) override {
    calls.push_back({"visibility", "", {}, std::nullopt, isGameShown});
    if (visibility_) visibility_(isGameShown);
  }

  std::vector<SdkCall> calls;

 private:
  bool initialised_ = false;
  VisibilityCallback visibility_;
};

}  // namespace motorcade
