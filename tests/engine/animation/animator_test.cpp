#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/core/engine.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

constexpr float kDt = 1 / 60.f;

// An exit hook that records every call and, like the protestors' jump reset, clears a
// parameter on the machine that ran the state.
class ExitRecorder : public Component {
 public:
  std::vector<std::string> exits;  // state the machine was in when the hook ran

 protected:
  void OnStateExit(Animator& animator) override {
    exits.push_back(animator.currentState());
    animator.SetBool("Jump", false);
  }
};

// An exit hook that sets "Run" on other machines, as a game's hook may.
class RunSetter : public Component {
 public:
  std::vector<Animator*> targets;

 protected:
  void OnStateExit(Animator& animator) override {
    (void)animator;
    for (Animator* target : targets) target->SetBool("Run", true);
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Add("t", [this](Scene& s) {
      GameObject& o = s.CreateObject("Protestor");
      hook = &o.AddComponent<ExitRecorder>();
      animator = &o.AddComponent<Animator>();
      animator->parameters = {{"Run", false}, {"Jump", false}};
      animator->states = {{"Idle", 1.0f, true, {}},
                          {"Run", 0.8f, true, {}},
                          {"Jump", 0.5f, false, {Ref<Component>(hook)}}};
      animator->transitions = {
          {"Idle", "Run", {{"Run", true}}, false},
          {"Run", "Idle", {{"Run", false}}, false},
          {Animator::kAnyState, "Jump", {{"Jump", true}}, false},
          {"Jump", "Run", {}, true},
      };
      animator->defaultState = "Idle";
    });
    engine.LoadScene(0);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
  }
  // A machine that goes from Idle to Run once "Run" is set.
  Animator& AddRunner(const std::string& name) {
    Scene::BuildBatch batch(engine.scene());
    Animator& a = engine.scene().CreateObject(name).AddComponent<Animator>();
    a.parameters = {{"Run", false}};
    a.states = {{"Idle", 1.0f, true, {}}, {"Run", 0.8f, true, {}}};
    a.transitions = {{"Idle", "Run", {{"Run", true}}, false}};
    return a;
  }
  [[nodiscard]] std::size_t Awake() {
    return engine.scene().System<AnimationSystem>().awakeCount();
  }

  Engine engine;
  Animator* animator = nullptr;
  ExitRecorder* hook = nullptr;
};

TEST_F(AnimatorTest, ParameterTakesATransitionInTheSameFrame) {
  engine.Step(kDt);
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->SetBool("Run", true);
  EXPECT_TRUE(animator->IsInState("Idle")) << "transitions wait for the animation phase";
  engine.Step(kDt);
  EXPECT_TRUE(animator->IsInState("Run"));
  animator->SetBool("Run", false);
  engine.Step(kDt);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

// Lists grown after the machine has run are seen in the next animation phase; edits that keep
// their sizes are announced with StructureChanged.
TEST_F(AnimatorTest, ChangesToTheMachineAfterItRanAreSeen) {
  Run(2);
  animator->transitions.push_back({"Idle", "Sit", {}, false});  // no such state yet
  Run(1);
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->states.push_back({"Sit", 1.0f, true, {}});
  Run(1);
  EXPECT_TRUE(animator->IsInState("Sit")) << "the new state";

  animator->transitions = {{"Sit", "Idle", {}, false}};
  animator->transitions.front().conditions.push_back({"Run", true});
  animator->StructureChanged();
  Run(1);
  EXPECT_TRUE(animator->IsInState("Sit")) << "the added condition holds it";
  animator->SetBool("Run", true);
  Run(1);
  EXPECT_TRUE(animator->IsInState("Idle"));

  // A value written straight into the list counts like SetBool.
  animator->transitions = {{"Idle", "Run", {{"Jump", true}}, false}};
  animator->StructureChanged();
  Run(3);
  ASSERT_TRUE(animator->IsInState("Idle"));
  animator->parameters[1].value = true;
  Run(1);
  EXPECT_TRUE(animator->IsInState("Run"));
}

TEST_F(AnimatorTest, LeavingAHookedStateCallsTheHookOnce) {
  animator->SetBool("Run", true);
  engine.Step(kDt);
  animator->SetBool("Jump", true);
  engine.Step(kDt);
  ASSERT_TRUE(animator->IsInState("Jump"));
  EXPECT_TRUE(hook->exits.empty()) << "entering does not call the exit hook";

  // The hook clears "Jump" only once the state is left; until then the any-state arrow must not
  // re-enter the state it is in.
  Run(29);
  EXPECT_TRUE(animator->IsInState("Jump"));
  EXPECT_TRUE(hook->exits.empty());
  Run(1);  // 0.5 s: the clip has ended
  EXPECT_TRUE(animator->IsInState("Run"));
  EXPECT_EQ(hook->exits, (std::vector<std::string>{"Run"}));
  EXPECT_FALSE(animator->GetBool("Jump"));
  Run(60);
  EXPECT_EQ(hook->exits.size(), 1u);
}

TEST_F(AnimatorTest, UnknownParameterIsAWarning) {
  animator->SetBool("Attack_3", true);
  EXPECT_FALSE(animator->GetBool("Attack_3"));
  EXPECT_EQ(engine.log().Count("Animator on 'Protestor' has no parameter named 'Attack_3'"), 2u);
  engine.Step(kDt);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, DisabledMachineIsFrozen) {
  animator->SetEnabled(false);
  animator->SetBool("Run", true);
  Run(10);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(animator->stateTime(), 0);
  animator->SetEnabled(true);
  engine.Step(kDt);
  EXPECT_TRUE(animator->IsInState("Run"));
}

// Code that sets a parameter every frame does so by a handle: the same parameter as its name,
// driving the same transitions, found again when the list is reordered or the handle is used on
// another animator; a name the animator lacks warns and changes nothing, as by name.
TEST_F(AnimatorTest, ParameterHandlesAreTheNamedOnes) {
  Animator::ParameterId run("Run");
  Animator::ParameterId missing("Attack_3");
  Run(3);
  animator->SetBool(run, true);
  EXPECT_TRUE(animator->GetBool("Run"));
  Run(1);
  EXPECT_TRUE(animator->IsInState("Run"));
  animator->SetBool("Run", false);
  EXPECT_FALSE(animator->GetBool(run));

  std::reverse(animator->parameters.begin(), animator->parameters.end());
  animator->SetBool(run, true);
  EXPECT_TRUE(animator->GetBool("Run")) << "list reordered";
  EXPECT_FALSE(animator->GetBool("Jump"));

  Animator& other = engine.scene().CreateObject("Other").AddComponent<Animator>();
  other.parameters = {{"Jump", false}, {"Idle", false}, {"Run", false}};
  other.SetBool(run, true);
  EXPECT_TRUE(other.GetBool("Run")) << "another animator";
  EXPECT_FALSE(other.GetBool("Jump"));

  animator->SetBool(missing, true);
  EXPECT_FALSE(animator->GetBool(missing));
  EXPECT_EQ(engine.log().Count("Animator on 'Protestor' has no parameter named 'Attack_3'"), 2u);
  EXPECT_TRUE(animator->GetBool("Run"));
  EXPECT_FALSE(animator->GetBool("Jump"));
}

// The first parameters live inside the animator and a longer list on the heap: growing past
// that, and shrinking back, keeps every value in its place, and the machine and the handles
// follow the parameters wherever they are.
TEST_F(AnimatorTest, ParametersKeepTheirValuesAsTheListGrowsPastWhatTheAnimatorHoldsAndShrinks) {
  Animator::ParameterId jump("Jump");
  animator->SetBool("Run", true);
  for (int i = 0; i < 10; ++i) animator->parameters.push_back({"Extra" + std::to_string(i), i % 2 == 1});
  ASSERT_EQ(animator->parameters.size(), 12u);
  EXPECT_TRUE(animator->GetBool("Run"));
  EXPECT_TRUE(animator->GetBool("Extra9"));
  EXPECT_FALSE(animator->GetBool("Extra8"));
  Run(1);
  EXPECT_TRUE(animator->IsInState("Run")) << "the machine reads the longer list";
  animator->SetBool(jump, true);
  Run(1);
  EXPECT_TRUE(animator->IsInState("Jump"));

  const ParameterList copy = animator->parameters;
  animator->parameters = {{"Run", false}, {"Jump", false}};
  animator->SetBool("Run", true);
  Run(30);
  EXPECT_TRUE(animator->IsInState("Run")) << "back inside the animator";
  animator->parameters = copy;
  EXPECT_TRUE(animator->GetBool("Extra9"));
  EXPECT_TRUE(animator->GetBool(jump)) << "the copy kept the values it had";
  animator->parameters.clear();
  animator->parameters.push_back({"Jump", true});
  EXPECT_TRUE(animator->GetBool(jump));
  EXPECT_EQ(animator->parameters.size(), 1u);
}

// A machine that has stood still for frames sees a change of any of its parameters, wherever the
// parameter stands in the list (within the animator's own eight, past them, or beyond the 64 it
// compares at once) and whatever the others hold.
TEST_F(AnimatorTest, AQuietMachineSeesAChangeOfTheParameterAtAnyPlaceInTheList) {
  for (const std::size_t place : {0u, 3u, 4u, 5u, 7u, 8u, 11u, 63u, 64u, 70u}) {
    SCOPED_TRACE("parameter " + std::to_string(place));
    const std::string name = "P" + std::to_string(place);
    Animator* made = nullptr;
    {
      Scene::BuildBatch batch(engine.scene());  // created once its machine is filled in
      made = &engine.scene().CreateObject("Machine").AddComponent<Animator>();
      for (std::size_t i = 0; i <= std::max<std::size_t>(place, 7); ++i) {
        made->parameters.push_back({"P" + std::to_string(i), i != place});  // all set but one
      }
      made->states = {{"Idle", 1.0f, true, {}}, {"Go", 1.0f, true, {}}};
      made->transitions = {{"Idle", "Go", {{name, true}}, false}};
    }
    Animator& a = *made;
    Run(3);
    ASSERT_TRUE(a.IsInState("Idle"));
    a.SetBool(name, true);
    Run(1);
    EXPECT_TRUE(a.IsInState("Go"));
  }
}

// A machine left alone in a looping state for many frames still sees a clip whose end a
// transition waits for, and a new length of that clip.
TEST_F(AnimatorTest, AQuietMachineStillSeesItsClipEnd) {
  animator->transitions.push_back({"Run", "Idle", {{"Jump", false}}, true});
  animator->SetBool("Run", true);
  Run(1);
  ASSERT_TRUE(animator->IsInState("Run"));
  Run(40);  // 0.67 s of the 0.8 s clip
  EXPECT_TRUE(animator->IsInState("Run"));
  animator->states[1].clipLength = 0.5f;
  Run(1);
  EXPECT_TRUE(animator->IsInState("Idle")) << "the shortened clip has ended";
}

// A machine in which nothing holds sleeps: a set of a parameter to the value it has leaves it
// asleep, a new value (by name, by handle or written into the list) wakes it for the next
// animation phase, and its state's time is what its phases would have counted, frame by frame,
// whatever the frames' steps (sums of floats, not a product).
TEST_F(AnimatorTest, ASleepingMachineCountsItsTimeAndWakesOnANewValue) {
  Animator::ParameterId run("Run");
  const float steps[] = {kDt, 0.013f, 0.013f, 0.021f, kDt, kDt, 0.1f / 3, kDt};
  enum class Wake { ByName, ByHandle, InTheList };
  for (const Wake wake : {Wake::ByName, Wake::ByHandle, Wake::InTheList}) {
    SCOPED_TRACE(static_cast<int>(wake));
    Animator& a = AddRunner("Runner");
    float counted = 0;
    for (int round = 0; round < 5; ++round) {
      for (const float dt : steps) {
        engine.Step(dt);
        counted += dt;
        a.SetBool("Run", false);
        a.SetBool(run, false);
      }
    }
    EXPECT_EQ(Awake(), 0u) << "neither it nor the fixture's machine waits for anything";
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(a.stateTime(), counted);
    switch (wake) {
      case Wake::ByName: a.SetBool("Run", true); break;
      case Wake::ByHandle: a.SetBool(run, true); break;
      case Wake::InTheList: a.parameters[0].value = true; break;
    }
    EXPECT_EQ(a.stateTime(), counted);
    engine.Step(kDt);
    EXPECT_TRUE(a.IsInState("Run"));
    EXPECT_EQ(a.stateTime(), 0);
    engine.Step(0.013f);
    engine.Step(0.021f);
    EXPECT_EQ(a.stateTime(), 0.013f + 0.021f);
    a.SetEnabled(false);
  }
}

// A machine switched off while asleep keeps the time it had counted when it left, and counts on
// from there once switched on again.
TEST_F(AnimatorTest, ASleepingMachineSwitchedOffKeepsItsTime) {
  Animator& a = AddRunner("Runner");
  float counted = 0;
  for (int i = 0; i < 7; ++i) {
    engine.Step(kDt);
    counted += kDt;
  }
  a.SetEnabled(false);
  Run(5);
  EXPECT_EQ(a.stateTime(), counted);
  a.SetEnabled(true);
  engine.Step(0.013f);
  EXPECT_EQ(a.stateTime(), counted + 0.013f);
}

// A hook that wakes sleeping machines: one listed after the machine running the hook takes its
// transition in the same phase, one listed before it in the next (the order of listing, as for
// machines awake all along), with its time counted up to its turn.
TEST_F(AnimatorTest, MachinesWokenByAHookTakeTheirTurnsInTheOrderOfListing) {
  Animator& before = AddRunner("Before");
  Animator* hooked = nullptr;
  RunSetter* setter = nullptr;
  {
    Scene::BuildBatch batch(engine.scene());
    GameObject& o = engine.scene().CreateObject("Hooked");
    setter = &o.AddComponent<RunSetter>();
    hooked = &o.AddComponent<Animator>();
    hooked->parameters = {{"Go", false}};
    hooked->states = {{"Idle", 1.0f, true, {}}, {"Go", 0.05f, false, {Ref<Component>(setter)}}};
    hooked->transitions = {{"Idle", "Go", {{"Go", true}}, false}, {"Go", "Idle", {}, true}};
  }
  Animator& after = AddRunner("After");
  setter->targets = {&before, &after};
  float counted = 0;
  for (int i = 0; i < 10; ++i) {
    engine.Step(kDt);
    counted += kDt;
  }
  ASSERT_EQ(Awake(), 0u);
  hooked->SetBool("Go", true);
  engine.Step(kDt);  // into Go
  counted += kDt;
  ASSERT_TRUE(hooked->IsInState("Go"));
  for (int i = 0; i < 3 && hooked->IsInState("Go"); ++i) {
    engine.Step(kDt);
    counted += kDt;
  }
  ASSERT_TRUE(hooked->IsInState("Idle")) << "the hook ran";
  EXPECT_TRUE(after.IsInState("Run")) << "its turn came after the hook";
  EXPECT_TRUE(before.IsInState("Idle")) << "its turn had passed";
  EXPECT_EQ(before.stateTime(), counted);
  engine.Step(kDt);
  EXPECT_TRUE(before.IsInState("Run"));
}

}  // namespace
}  // namespace motorcade
