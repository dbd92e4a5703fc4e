#include "flow/open_scene.h"

#include <gtest/gtest.h>

#include "flow/progression_world.h"

namespace motorcade {
namespace {

using testing::ProgressionWorld;

TEST(OpenScene, LoadsByIndexAndRestarts) {
  ProgressionWorld w(6);
  w.Load(4);
  w.menu().openScene(2);
  EXPECT_EQ(w.pendingLoad(), 2);
  w.menu().Restart();
  EXPECT_EQ(w.pendingLoad(), 4);
  w.Step();
  EXPECT_EQ(w.engine().activeBuildIndex(), 4);
}

TEST(OpenScene, LostStartsOneWaitAndWinOnePerCall) {
  ProgressionWorld w(6);
  w.Load(1);
  Scheduler& scheduler = w.engine().scene().scheduler();
  w.menu().Lost();
  w.menu().Lost();
  EXPECT_TRUE(w.menu().lost);
  EXPECT_EQ(scheduler.RunningCount(), 1u);
  w.menu().Win();
  w.menu().Win();
  EXPECT_EQ(scheduler.RunningCount(), 3u);

  auto* image = w.banner().GetComponent<Image>();
  for (int i = 0; i < 60 * 5 - 1; ++i) w.Step();
  EXPECT_TRUE(image->enabled()) << "the banner stays for 5 seconds";
  EXPECT_EQ(scheduler.RunningCount(), 2u) << "the lost wait ended after 2 seconds";
  w.Step();
  EXPECT_FALSE(image->enabled());
  EXPECT_TRUE(w.banner().activeSelf()) << "only the image stops drawing";
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

}  // namespace
}  // namespace motorcade
