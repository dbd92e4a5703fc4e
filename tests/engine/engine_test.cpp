/*
 * Checks what a game can rely on from the engine: the order of the phases in a frame, what a scene
 * load does to the old and the new scene, and which input a component sees. Those tests build
 * objects in a callback, call Step for each frame and then compare a log or a component's fields.
 * The tests of Random, Time and Haptics use those classes directly, without an engine.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/scene/scene.h"
#include "support/test_world.h"

namespace motorcade {
namespace {

using testing::CallLog;
using testing::TestWorld;

// Records every phase of the frame from both sides: a scene system and a component that also
// runs a sequence and destroys an object.
class PhaseSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  CallLog* log = nullptr;
  void OnInput() override { log->push_back("input"); }
  void OnPhysics(float) override { log->push_back("physics"); }
  void OnAnimation(float) override { log->push_back("animation"); }
  void OnEndOfFrame(float) override { log->push_back("end of frame"); }
};

class PhaseComponent : public Component {
 public:
  CallLog* log = nullptr;
  Ref<GameObject> doomed;

 protected:
  void OnStart() override {
    log->push_back("start");
    StartSequence(Tick());
  }
  void OnFrame() override {
    log->push_back(doomed ? "frame" : "frame (doomed gone)");
    // The destroyed object is still there in this frame's late step and gone in the next frame,
    // where the check keeps the dead reference from being followed.
    if (doomed) scene().Destroy(*doomed);
  }
  void OnLateFrame() override { log->push_back(doomed ? "late" : "late (doomed gone)"); }

 private:
  Sequence Tick() {
    for (;;) {
      // Waiting first means nothing is logged in the frame that starts the sequence. After that
      // the loop adds one entry a frame, between the frame step and animation.
      co_await NextFrame{};
      log->push_back("sequence");
    }
  }
};

TEST(FrameOrder, EveryPhaseRunsOnceInTheDocumentedOrder) {
  CallLog log;
  TestWorld world([&](Scene& s) {
    s.System<PhaseSystem>().log = &log;
    auto& c = s.CreateObject("c").AddComponent<PhaseComponent>();
    c.log = &log;
    c.doomed = &s.CreateObject("doomed");
  });
  world.Step();
  world.Step();
  EXPECT_EQ(log, (CallLog{"start", "input", "physics", "frame", "animation", "late", "end of frame",
                          // second frame: the object destroyed in frame 1 is gone
                          "input", "physics", "frame (doomed gone)", "sequence", "animation",
                          "late (doomed gone)", "end of frame"}));
}

// Logs creation and start steps into a log that outlives scenes.
class LoadRecorder : public Component {
 public:
  // Static, so one assignment before the scenes are built serves the recorders of both.
  static inline CallLog* log = nullptr;

 protected:
  void OnCreate() override { log->push_back(gameObject().name() + ":create"); }
  void OnStart() override { log->push_back(gameObject().name() + ":start"); }
};

TEST(SceneLoad, ReplacesTheSceneAfterTheFrameWithAllCreationBeforeAnyStart) {
  CallLog log;
  LoadRecorder::log = &log;
  Engine engine;
  engine.scenes().Add("first", [](Scene& s) { s.CreateObject("old").AddComponent<LoadRecorder>(); });
  engine.scenes().Add("second", [](Scene& s) {
    for (const char* name : {"a", "b", "c"}) s.CreateObject(name).AddComponent<LoadRecorder>();
  });
  engine.LoadScene(0);
  engine.Step(1 / 60.0f);
  Ref<GameObject> old = engine.scene().Find("old");
  // Drops the lines of "old", which was created and started above, so that only the second scene's
  // are compared.
  log.clear();

  class Loader : public Component {
   protected:
    void OnFrame() override { engine().RequestSceneLoad(1); }
  };
  engine.scene().CreateObject("loader").AddComponent<Loader>();
  engine.Step(1 / 60.0f);  // the loader starts and asks in its frame step; the swap follows
  EXPECT_EQ(engine.activeBuildIndex(), 1);
  EXPECT_FALSE(old);
  // The step that swaps the scenes only creates the new objects; their start steps wait for the
  // next Step.
  EXPECT_EQ(log, (CallLog{"a:create", "b:create", "c:create"}));
  engine.Step(1 / 60.0f);
  EXPECT_EQ(log, (CallLog{"a:create", "b:create", "c:create", "a:start", "b:start", "c:start"}));
  EXPECT_EQ(engine.sceneCount(), 2);
}

TEST(SceneLoad, RequestOutsideTheSceneListIsRefusedWithAWarning) {
  Engine engine;
  engine.scenes().Add("only", [](Scene&) {});
  engine.LoadScene(0);
  engine.RequestSceneLoad(3);
  engine.RequestSceneLoad(-1);
  // Gives a wrongly accepted request the chance to swap the scene. Each of the two refusals leaves
  // its own log entry.
  engine.Step(1 / 60.0f);
  EXPECT_EQ(engine.activeBuildIndex(), 0);
  ASSERT_EQ(engine.log().entries().size(), 2u);
  EXPECT_EQ(engine.log().entries()[0].level, LogLevel::Warning);
}

TEST(Random, IntegerRangesIncludeTheMinimumAndExcludeTheMaximum) {
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(random.Range(20, 23));
  EXPECT_EQ(seen, (std::set<int>{20, 21, 22}));
  // An empty range gives its minimum.
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(-3, -2), -3);
}

TEST(Random, FloatRangesStayInsideBothEndsAndSeedsRepeat) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    float v = a.Range(-10.0f, 10.0f);
    EXPECT_GE(v, -10.0f);
    EXPECT_LE(v, 10.0f);
    // One draw from each generator per pass keeps the two at the same place in their sequences.
    EXPECT_EQ(v, b.Range(-10.0f, 10.0f));
  }
  EXPECT_EQ(a.Range(3.0f, 3.0f), 3.0f);
  EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
  // The highest bits give exactly 1, so a float range can return its maximum, unlike an integer
  // range.
  EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
}

TEST(Time, GameTimeAddsUpFrameTimesExactly) {
  Time time;
  for (int i = 0; i < 60; ++i) time.BeginFrame(1 / 60.0f);
  EXPECT_NEAR(time.time(), 1.0, 1e-6);
  EXPECT_EQ(time.frameCount(), 60u);
  EXPECT_FLOAT_EQ(time.deltaTime(), 1 / 60.0f);
}

TEST(Input, FrameInputIsVisibleToComponentsAndMouseXIsTheOnlyAxis) {
  class Reader : public Component {
   public:
    bool pressed = false;
    float axis = 0;

   protected:
    void OnFrame() override {
      pressed = engine().input().PointerPressed();
      // With both axes added, one comparison with 0.5 shows that Mouse X comes through and Mouse Y
      // adds nothing.
      axis = engine().input().Axis("Mouse X") + engine().input().Axis("Mouse Y");
    }
  };
  TestWorld world([](Scene& s) { s.CreateObject("r").AddComponent<Reader>(); });
  FrameInput in;
  in.pointerPressed = true;
  in.mouseX = 0.5f;
  in.touches.push_back({0, TouchPhase::Moved, {10, 10}, {4, 0}});
  world.Step(in);
  auto* r = world.scene().FindObjectOfType<Reader>();
  EXPECT_TRUE(r->pressed);
  EXPECT_EQ(r->axis, 0.5f);
  EXPECT_EQ(world.engine().input().GetTouch(0).deltaPosition.x, 4.0f);
  // A step without input ends the press; it does not carry over from the frame before.
  world.Step();
  EXPECT_FALSE(r->pressed);
}

}  // namespace
}  // namespace motorcade

namespace motorcade {
namespace {

// Knocks that pile up in one frame buzz once, as long as the longest of them.
TEST(Haptics, TheLongestBuzzOfAFrameIsTakenOnce) {
  Haptics haptics;
  EXPECT_EQ(haptics.TakeBuzz(), 0);
  haptics.Buzz(40);
  // The longest comes in the middle, so keeping just the first or the last call would not give 90.
  // Taking the buzz also clears it.
  haptics.Buzz(90);
  haptics.Buzz(60);
  EXPECT_EQ(haptics.TakeBuzz(), 90);
  EXPECT_EQ(haptics.TakeBuzz(), 0);
}

}  // namespace
}  // namespace motorcade
