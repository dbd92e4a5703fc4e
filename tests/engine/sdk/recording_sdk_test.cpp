#include "engine/sdk/recording_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace motorcade {
namespace {

using ::testing::ElementsAre;

// The space is added just for calls with a name, so a flush reads "flush" with nothing after it.
std::vector<std::string> Ops(const std::vector<SdkCall>& calls) {
  std::vector<std::string> ops;
  for (const SdkCall& call : calls)
    ops.push_back(call.op + (call.name.empty() ? "" : " " + call.name));
  return ops;
}

TEST(RecordingSdk, KeepsAnalyticsCallsInOrderWithTheirParams) {
  RecordingAnalytics analytics;
  const auto finish = SdkParams().Add("Level", int32_t{1}).Add("Finish_Type", std::string("win"));
  analytics.ReportEvent("level_start", SdkParams().Add("Level", int32_t{1}));
  analytics.Flush();
  analytics.ReportEvent("level_finish", finish);
  EXPECT_THAT(Ops(analytics.calls),
              ElementsAre("event level_start", "flush", "event level_finish"));
  EXPECT_EQ(analytics.calls[2].params, finish);
}

TEST(RecordingSdk, KeepsSocialCallsInOrderAndRunsTheCallbacks) {
  RecordingSocial social;
  int initCalls = 0;
  std::vector<bool> shown;
  social.Init(
      [&] {
        ++initCalls;
        // If IsInitialized were still false inside the callback, "activate" would be missing from
        // the list checked below.
        if (social.IsInitialized()) social.ActivateApp();
        social.SetAutoLogAppEventsEnabled(true);
      },
      [&](bool isGameShown) { shown.push_back(isGameShown); });
  social.LogAppEvent("fb_mobile_tutorial_completion", std::nullopt, {});
  social.NotifyVisibility(false);

  EXPECT_EQ(initCalls, 1);
  EXPECT_THAT(shown, ElementsAre(false));
  EXPECT_THAT(Ops(social.calls),
              ElementsAre("init", "activate", "autolog", "app_event fb_mobile_tutorial_completion",
                          "visibility"));
  // The flag field is shared: for autolog it holds the enabled argument, for visibility whether
  // the game is shown.
  EXPECT_TRUE(social.calls[2].flag);
  EXPECT_FALSE(social.calls[3].valueToSum.has_value());
  EXPECT_FALSE(social.calls[4].flag);
}

}  // namespace
}  // namespace motorcade
