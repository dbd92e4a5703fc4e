/*
 * Drives coroutine sequences on a component through a stepped test world and checks when their
 * steps run and what ends them. StartSequence runs the body up to its first co_await inside the
 * call, and each world.Step() then resumes those that are due. The Runner's log and tick counter
 * record that timing, so the expected values can be counted by hand.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "support/test_world.h"

namespace motorcade {
namespace {

using testing::CallLog;
using testing::TestWorld;

class Runner : public Component {
 public:
  CallLog log;

  // The name is taken by value so that the coroutine keeps its own copy. A reference to the
  // caller's temporary string would dangle once the body is suspended and StartSequence has
  // returned.
  Sequence Count(std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
      log.push_back(name + std::to_string(i) + "@" + std::to_string(engine().time().frameCount()));
      co_await NextFrame{};
    }
    log.push_back(name + " done");
  }
  Sequence WaitThenLog(float seconds) {
    startedAt = engine().time().time();
    co_await WaitSeconds{seconds};
    resumedAt = engine().time().time();
    log.push_back("waited");
  }
  // Has no end of its own, so a test must stop it through its handle or its object. Each tick
  // stands for one step that ran.
  Sequence Forever() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  Sequence DeactivateSelf() {
    co_await NextFrame{};
    gameObject().SetActive(false);
    log.push_back("after deactivate");  // the step finishes; the sequence then ends
    co_await NextFrame{};
    log.push_back("never");
  }

  double startedAt = -1, resumedAt = -1;
  int ticks = 0;
};

struct SequenceTest : ::testing::Test {
  TestWorld world{[](Scene& s) { s.CreateObject("runner").AddComponent<Runner>(); }};
  // Looks the component up afresh on each call. Tests that deactivate or destroy the object take a
  // reference beforehand.
  Runner& runner() { return *world.scene().FindObjectOfType<Runner>(); }
};

TEST_F(SequenceTest, FirstStepRunsInsideTheStartCallThenOnePerFrame) {
  world.Step();  // frame 1
  runner().StartSequence(runner().Count("a", 2));
  EXPECT_EQ(runner().log, (CallLog{"a0@1"}));
  world.Step();
  world.Step();
  // Two steps need three resumptions: a0 in the start call on frame 1, a1 on frame 2, and on frame
  // 3 the loop ends and logs "done".
  EXPECT_EQ(runner().log, (CallLog{"a0@1", "a1@2", "a done"}));
}

TEST_F(SequenceTest, SeveralRunSideBySide) {
  world.Step();
  runner().StartSequence(runner().Count("a", 2));
  runner().StartSequence(runner().Count("b", 1));
  world.Step();
  world.Step();
  // Within a frame the sequences run in the order they were started, so a1 comes before "b done"
  // on frame 2.
  EXPECT_EQ(runner().log, (CallLog{"a0@1", "b0@1", "a1@2", "b done", "a done"}));
}

TEST_F(SequenceTest, WaitSecondsResumesNoEarlierThanItsTime) {
  // Covers waits longer than a frame, about one frame long, and zero; a zero wait must still
  // suspend until a later step.
  for (float wait : {0.25f, 0.5f, 1.0f / 60.0f, 0.0f}) {
    runner().log.clear();
    runner().StartSequence(runner().WaitThenLog(wait));
    int frames = 0;
    while (runner().log.empty()) {
      world.Step();
      ++frames;
    }
    EXPECT_GE(runner().resumedAt - runner().startedAt, wait) << wait;
    // ...and in the first frame that reaches it.
    EXPECT_LT(runner().resumedAt - runner().startedAt, std::max(wait, testing::kFrame) + testing::kFrame)
        << wait;
    EXPECT_GE(frames, 1);
  }
}

TEST_F(SequenceTest, StoppedByHandleAndHandleOutlivesTheSequence) {
  world.Step();
  SequenceHandle h = runner().StartSequence(runner().Forever());
  EXPECT_TRUE(h.Running());
  world.StepFrames(3);
  // One tick inside the start call and one for each of the three frames.
  EXPECT_EQ(runner().ticks, 4);
  h.Stop();
  EXPECT_FALSE(h.Running());
  world.StepFrames(3);
  EXPECT_EQ(runner().ticks, 4);
  h.Stop();  // stopping twice is harmless
  SequenceHandle done = runner().StartSequence(runner().Count("x", 0));
  // With zero steps the body reaches its end without a co_await.
  EXPECT_FALSE(done.Running());  // ended inside the start call
}

TEST_F(SequenceTest, EndsWhenItsObjectIsDeactivatedOrDestroyed) {
  world.Step();
  Runner& r = runner();
  r.StartSequence(r.Forever());
  r.gameObject().SetActive(false);
  world.StepFrames(2);
  EXPECT_EQ(r.ticks, 1);
  // Starting on an inactive object is refused, and reactivation does not bring one back.
  EXPECT_FALSE(r.StartSequence(r.Forever()).Running());
  r.gameObject().SetActive(true);
  world.StepFrames(2);
  // Still 1, so the refused sequence did not run even its first step, and the one ended by
  // deactivation stayed ended.
  EXPECT_EQ(r.ticks, 1);

  SequenceHandle h = r.StartSequence(r.Forever());
  world.scene().Destroy(r.gameObject());
  world.Step();
  EXPECT_FALSE(h.Running());
  // The handle alone could report false while the scheduler still held the sequence, so its count
  // is checked too.
  EXPECT_EQ(world.scene().scheduler().RunningCount(), 0u);
}

TEST_F(SequenceTest, ASequenceMayDeactivateItsOwnObject) {
  world.Step();
  runner().StartSequence(runner().DeactivateSelf());
  Runner& r = runner();
  world.StepFrames(3);
  EXPECT_EQ(r.log, (CallLog{"after deactivate"}));
}

}  // namespace
}  // namespace motorcade
