/*
 * Drives a menu's scene loads and its lost and win waits on six-scene worlds. A load call leaves a
 * request that pendingLoad() shows until a Step() carries it out, while the waits count on the
 * scene's scheduler and run down frame by frame. The last test reaches the same actions by their
 * registered names.
 */
#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "flow/open_scene.h"
#include "flow/progression_world.h"
#include "game_components.h"

namespace motorcade {
namespace {

using testing::ProgressionWorld;

TEST(OpenScene, LoadsByIndexAndRestarts) {
  ProgressionWorld w(6);
  w.Load(4);
  w.menu().openScene(2);
  EXPECT_EQ(w.pendingLoad(), 2);
  // The later request replaces the pending one: 2 gives way to 4, the index of the scene that is
  // still active.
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
  // 60 * 5 - 1 = 299 frames of 1/60 s leave the win waits one frame short of 5 seconds; the 300th
  // frame ends both.
  for (int i = 0; i < 60 * 5 - 1; ++i) w.Step();
  EXPECT_TRUE(image->enabled()) << "the banner stays for 5 seconds";
  EXPECT_EQ(scheduler.RunningCount(), 2u) << "the lost wait ended after 2 seconds";
  w.Step();
  EXPECT_FALSE(image->enabled());
  EXPECT_TRUE(w.banner().activeSelf()) << "only the image stops drawing";
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

// Menu buttons and animation events reach the loads through the registry by name.
TEST(OpenScene, ScenesBindItsActionsByName) {
  ComponentRegistry registry;
  RegisterAllComponents(registry);
  const ComponentType* type = registry.Find("OpenScene");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->FindField("lost"), nullptr);
  for (const char* name : {"Restart", "NextLevel", "Lost", "Win"}) {
    const ActionInfo* action = type->FindAction(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->argKind, ActionArgKind::None) << name;
  }
  const ActionInfo* open = type->FindAction("openScene");
  ASSERT_NE(open, nullptr);
  ASSERT_EQ(open->argKind, ActionArgKind::Int);

  ProgressionWorld w(6);
  w.Load(0);
  open->invoke(w.menu(), ActionArgument{int32_t{5}});
  EXPECT_EQ(w.pendingLoad(), 5);
  type->FindAction("Lost")->invoke(w.menu(), ActionArgument{});
  EXPECT_TRUE(w.menu().lost);
}

}  // namespace
}  // namespace motorcade
