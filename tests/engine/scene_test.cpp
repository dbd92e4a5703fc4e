#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_world.h"

namespace motorcade {
namespace {

using testing::CallLog;
using testing::TestWorld;

// Logs every engine step it receives, tagged with its object's name.
class StepRecorder : public Component {
 public:
  explicit StepRecorder(CallLog* log = nullptr) : log_(log) {}
  // Not owned. Tests that pass a log declare it before the world, so it outlives the recorders
  // that write to it.
  CallLog* log_;

 protected:
  void OnCreate() override { Add("create"); }
  void OnStart() override { Add("start"); }
  void OnFrame() override { Add("frame"); }
  void OnLateFrame() override { Add("late"); }

 private:
  void Add(const std::string& what) {
    // Tests that only look recorders up pass no log, and their steps are dropped here. With a log,
    // the frame step of an object named x is stored as x:frame.
    if (log_) log_->push_back(gameObject().name() + ":" + what);
  }
};

// The object of that name among all the scene's objects, active or not (the test fails if none).
GameObject& ObjectNamed(const Scene& s, std::string_view name) {
  for (const auto& o : s.objects()) {
    if (o->name() == name) return *o;
  }
  throw std::runtime_error("no object " + std::string(name));
}

// What a frame logs of the named objects' recorders: every frame step, then every late step.
CallLog FrameAndLateSteps(const std::vector<std::string>& names) {
  CallLog steps;
  for (const char* step : {":frame", ":late"}) {
    for (const std::string& name : names) steps.push_back(name + step);
  }
  return steps;
}

TEST(SceneGraph, DetachingKeepsWorldPoseAndChildOrderIsKept) {
  TestWorld world([](Scene& s) {
    auto& parent = s.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quat::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    for (const char* name : {"a", "b", "c"}) {
      auto& child = s.CreateObject(name, &parent.transform());
      child.transform().SetLocalPosition({0, 0, 1});
    }
  });
  GameObject& parent = *world.scene().Find("parent");
  ASSERT_EQ(parent.transform().childCount(), 3);
  EXPECT_EQ(parent.transform().GetChild(1)->gameObject().name(), "b");

  GameObject& b = *world.scene().Find("b");
  // One unit forward in a parent turned right by 90 degrees and scaled by 2: two units along +x.
  Vec3 world_pos = b.transform().position();
  EXPECT_NEAR(world_pos.x, 12.0f, 1e-4f);
  EXPECT_NEAR(world_pos.z, 0.0f, 1e-4f);

  // Without a second argument the world pose is kept, so the local values are rewritten: the local
  // position goes from (0, 0, 1) to (12, 0, 0) and the local scale from 1 to 2.
  b.transform().SetParent(nullptr);
  EXPECT_NEAR(b.transform().position().x, 12.0f, 1e-4f);
  EXPECT_NEAR(b.transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_NEAR(b.transform().localScale().x, 2.0f, 1e-5f);
  ASSERT_EQ(parent.transform().childCount(), 2);
  // The children close ranks: a, b, c becomes a, c, so c moves from index 2 to index 1.
  EXPECT_EQ(parent.transform().GetChild(1)->gameObject().name(), "c");
}

TEST(SceneGraph, FindsByTagNameTypeAndInChildrenSkippingInactive) {
  TestWorld world([](Scene& s) {
    auto& root = s.CreateObject("root");
    root.SetTag("Car");
    auto& hidden = s.CreateObject("hidden", &root.transform());
    hidden.AddComponent<StepRecorder>();
    hidden.SetActive(false);
    auto& shown = s.CreateObject("shown", &root.transform());
    shown.AddComponent<StepRecorder>();
    auto& other = s.CreateObject("other");
    other.SetTag("Car");
    other.SetActive(false);
  });
  Scene& s = world.scene();
  EXPECT_EQ(s.FindWithTag("Car")->name(), "root");
  EXPECT_EQ(s.FindAllWithTag("Car").size(), 1u);  // the inactive one is not found
  EXPECT_EQ(s.Find("hidden"), nullptr);
  EXPECT_EQ(s.FindObjectsOfType<StepRecorder>().size(), 1u);
  GameObject& root = *s.Find("root");
  // hidden is the earlier child and has a recorder too, so getting shown proves that the search
  // passes over inactive objects.
  EXPECT_EQ(&root.GetComponentInChildren<StepRecorder>()->gameObject(), s.Find("shown"));
  // The true argument lets inactive objects in, so both hidden and shown count.
  EXPECT_EQ(root.GetComponentsInChildren<StepRecorder>(true).size(), 2u);
}

TEST(Destroy, TakesEffectAtTheEndOfTheFrameAndEmptiesRefs) {
  CallLog log;
  TestWorld world([&](Scene& s) {
    auto& car = s.CreateObject("car");
    s.CreateObject("wheel", &car.transform()).AddComponent<StepRecorder>(&log);
  });
  Scene& s = world.scene();
  Ref<GameObject> car = s.Find("car");
  Ref<StepRecorder> wheel = s.Find("wheel")->GetComponent<StepRecorder>();
  world.Step();
  s.Destroy(*car);
  EXPECT_TRUE(car);  // still there until the frame ends, though no search finds it
  EXPECT_EQ(s.Find("car"), nullptr);
  world.Step();
  EXPECT_FALSE(car);
  EXPECT_FALSE(wheel);  // descendants go with their parent
  EXPECT_EQ(wheel.get(), nullptr);
  EXPECT_EQ(s.objects().size(), 0u);
}

// A car replaced in place, as an upgrade replaces a parked guard under its roadside area: the
// old one and its spotlight are on their way out, the clone comes after them under the area.
// Every search finds the clone, and only it; the old car, still whole until the frame ends,
// sees its own parts.
TEST(Destroy, SearchesPassOverObjectsOnTheirWayOut) {
  TestWorld world([](Scene& s) {
    auto& area = s.CreateObject("area");
    for (const char* model : {"old", "clone"}) {
      auto& car = s.CreateObject("guard", &area.transform());
      car.SetTag("Guard");
      car.AddComponent<StepRecorder>();
      s.CreateObject(std::string(model) + " spotlight", &car.transform())
          .AddComponent<StepRecorder>();
    }
  });
  Scene& s = world.scene();
  world.Step();
  GameObject& area = *s.Find("area");
  GameObject& old = area.transform().children()[0]->gameObject();
  GameObject& clone = area.transform().children()[1]->gameObject();
  s.Destroy(old);
  Ref<GameObject> oldRef = old;

  const auto names = [](const std::vector<StepRecorder*>& found) {
    std::vector<std::string> out;
    for (const StepRecorder* r : found) out.push_back(r->gameObject().name());
    return out;
  };
  const std::vector<std::string> live = {"guard", "clone spotlight"};
  EXPECT_EQ(s.FindWithTag("Guard"), &clone);
  EXPECT_EQ(s.FindAllWithTag("Guard"), std::vector<GameObject*>{&clone});
  EXPECT_EQ(s.Find("guard"), &clone);
  EXPECT_EQ(s.Find("old spotlight"), nullptr);  // below the destroyed car
  EXPECT_EQ(names(s.FindObjectsOfType<StepRecorder>()), live);
  EXPECT_EQ(&s.FindObjectOfType<StepRecorder>()->gameObject(), &clone);
  EXPECT_EQ(&area.GetComponentInChildren<StepRecorder>()->gameObject(), &clone);
  EXPECT_EQ(names(area.GetComponentsInChildren<StepRecorder>(true)), live);
  EXPECT_EQ(names(old.GetComponentsInChildren<StepRecorder>()),
            (std::vector<std::string>{"guard", "old spotlight"}));
  EXPECT_TRUE(oldRef);
  world.Step();
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(names(area.GetComponentsInChildren<StepRecorder>()), live);
}

TEST(Destroy, DuringFrameStepsIsSafeForEveryoneIteratingTheScene) {
  // Every recorder destroys the next object in its frame step; all survive the frame.
  class Killer : public Component {
   public:
    Ref<GameObject> victim;
    int frames = 0;

   protected:
    void OnFrame() override {
      ++frames;
      if (victim) scene().Destroy(*victim);
    }
  };
  TestWorld world([](Scene& s) {
    std::vector<Killer*> killers;
    for (int i = 0; i < 5; ++i) killers.push_back(&s.CreateObject("k").AddComponent<Killer>());
    // The victims form a chain, 0 to 1 up to 3 to 4, and the last killer has none. Killer 2 dies
    // only if killer 1, already marked by killer 0, still gets its frame step. Were marked objects
    // skipped, killer 2 would survive.
    for (int i = 0; i < 4; ++i) killers[i]->victim = &killers[i + 1]->gameObject();
  });
  auto killers = world.scene().FindObjectsOfType<Killer>();
  // Refs rather than raw pointers, since four of the five targets are gone after the step. refs[0]
  // is the surviving head of the chain only because the lookup returns objects in creation order.
  std::vector<Ref<Killer>> refs(killers.begin(), killers.end());
  world.Step();
  EXPECT_TRUE(refs[0]);
  for (std::size_t i = 1; i < refs.size(); ++i) EXPECT_FALSE(refs[i]) << i;
  // Objects destroyed during the frame still got their own frame step in it.
  EXPECT_EQ(refs[0]->frames, 1);
  EXPECT_EQ(world.scene().objects().size(), 1u);
}

// Components and objects destroyed or added over several frames, one of a class without a frame
// step joining while destroyed ones have left gaps: each frame steps exactly the survivors, in
// creation order (the destroyed still step in the frame that destroys them), and the scene's
// lookups agree.
TEST(Destroy, LaterFramesStepTheSurvivorsInCreationOrder) {
  class NoSteps : public Component {};
  CallLog log;
  TestWorld world([&](Scene& s) {
    for (int i = 0; i < 20; ++i) {
      s.CreateObject(std::to_string(i)).AddComponent<StepRecorder>(&log);
    }
    s.CreateObject("7c", &s.objects()[7]->transform()).AddComponent<StepRecorder>(&log);
  });
  Scene& s = world.scene();
  std::vector<std::string> stepping;  // the objects with a recorder, in creation order
  for (const auto& o : s.objects()) stepping.push_back(o->name());
  const auto object = [&s](std::string_view name) -> GameObject& { return ObjectNamed(s, name); };

  struct Change {
    const char* what;
    std::function<void()> apply;
    std::vector<std::string> gone;  // no longer stepped after this frame
  };
  const Change changes[] = {
      {"one component removed",
       [&] { s.Destroy(*object("3").GetComponent<StepRecorder>()); },
       {"3"}},
      {"a component without steps and a new object added",
       [&] {
         object("5").AddComponent<NoSteps>();
         s.CreateObject("20").AddComponent<StepRecorder>(&log);
         stepping.push_back("20");
       },
       {}},
      {"many objects destroyed at once",
       [&] {
         for (const char* name : {"0", "1", "2", "4", "6", "8"}) s.Destroy(object(name));
       },
       {"0", "1", "2", "4", "6", "8"}},
      {"a parent and the newest object destroyed",
       [&] {
         s.Destroy(object("7"));
         s.Destroy(object("20"));
       },
       {"7", "7c", "20"}},
  };
  world.Step();
  for (const Change& change : changes) {
    change.apply();
    log.clear();
    world.Step();
    std::erase_if(log, [](const std::string& e) { return e.ends_with(":start"); });
    EXPECT_EQ(log, FrameAndLateSteps(stepping)) << change.what << ": the frame of the change";
    for (const std::string& name : change.gone) std::erase(stepping, name);
    log.clear();
    world.Step();
    EXPECT_EQ(log, FrameAndLateSteps(stepping)) << change.what << ": the frame after";

    std::vector<std::string> found;
    for (StepRecorder* r : s.FindObjectsOfType<StepRecorder>()) {
      found.push_back(r->gameObject().name());
    }
    EXPECT_EQ(found, stepping) << change.what;
  }
  EXPECT_EQ(s.objects().size(), stepping.size() + 1) << "\"3\" stays without its recorder";
}

TEST(Instantiate, BuildsTheWholeCloneBeforeCreationSteps) {
  // A creation step that looks for a sibling sees it even though the sibling is added later.
  class FindsSibling : public Component {
   public:
    bool sawSibling = false;

   protected:
    // The parent has two children only when second exists as well. If the creation step ran inside
    // AddComponent, the count would still be 1.
    void OnCreate() override { sawSibling = gameObject().transform().parent()->childCount() == 2; }
  };
  TestWorld world([](Scene& s) { s.CreateObject("holder"); });
  Template tmpl("pair", [](Scene& s, Transform* parent) -> GameObject& {
    auto& root = s.CreateObject("pair", parent);
    root.transform().SetLocalPosition({0, 1, 0});
    s.CreateObject("first", &root.transform()).AddComponent<FindsSibling>();
    s.CreateObject("second", &root.transform());
    return root;
  });
  GameObject& holder = *world.scene().Find("holder");
  holder.transform().SetPosition({5, 0, 0});
  GameObject& clone = world.scene().Instantiate(tmpl, &holder.transform());
  EXPECT_TRUE(clone.GetComponentInChildren<FindsSibling>()->sawSibling);
  EXPECT_EQ(clone.transform().parent(), &holder.transform());
  // The clone's local (0, 1, 0) is applied under the holder at (5, 0, 0), so the pose set by the
  // template is relative to the parent given to Instantiate.
  EXPECT_EQ(clone.transform().position(), (Vec3{5, 1, 0}));
}

TEST(Lifecycle, InactiveObjectsAreCreatedAndStartedWhenFirstActivated) {
  CallLog log;
  TestWorld world([&](Scene& s) {
    auto& idle = s.CreateObject("idle");
    idle.AddComponent<StepRecorder>(&log);
    idle.SetActive(false);
  });
  world.StepFrames(2);
  EXPECT_TRUE(log.empty());
  // Taken by index because Find skips inactive objects. Activation runs the creation step
  // immediately, while the start step waits for the next frame.
  world.scene().objects()[0]->SetActive(true);
  EXPECT_EQ(log, (CallLog{"idle:create"}));
  world.Step();
  EXPECT_EQ(log, (CallLog{"idle:create", "idle:start", "idle:frame", "idle:late"}));
}

TEST(Lifecycle, DisabledComponentsGetNoStepsUntilEnabled) {
  CallLog log;
  TestWorld world(
      [&](Scene& s) { s.CreateObject("x").AddComponent<StepRecorder>(&log).SetEnabled(false); });
  world.Step();
  // A disabled component on an active object still gets its creation step, unlike one on an
  // inactive object. Only start and the frame steps wait for SetEnabled(true).
  EXPECT_EQ(log, (CallLog{"x:create"}));
  world.scene().FindObjectOfType<StepRecorder>()->SetEnabled(true);
  world.Step();
  EXPECT_EQ(log, (CallLog{"x:create", "x:start", "x:frame", "x:late"}));
}

// Components kept off wait outside the step loops until they start; switched on later and in
// another order, each steps at its place among the others: the order in which they were added.
TEST(Lifecycle, ComponentsSwitchedOnLaterStepInTheOrderTheyWereAdded) {
  CallLog log;
  TestWorld world([&](Scene& s) {
    for (const char* name : {"a", "b", "c", "d"}) {
      auto& r = s.CreateObject(name).AddComponent<StepRecorder>(&log);
      if (name[0] == 'b' || name[0] == 'd') r.SetEnabled(false);
    }
    auto& e = s.CreateObject("e");
    e.AddComponent<StepRecorder>(&log);
    e.SetActive(false);
  });
  Scene& s = world.scene();
  const auto object = [&s](std::string_view name) -> GameObject& { return ObjectNamed(s, name); };
  // A second recorder added to the oldest object now, kept off: it comes after all the others.
  StepRecorder& added = object("a").AddComponent<StepRecorder>(&log);
  added.SetEnabled(false);
  struct Frame {
    const char* what;
    std::function<void()> change;
    CallLog steps;  // the frame and late steps of the frame after the change
  };
  const Frame frames[] = {
      {"none switched on", [] {}, FrameAndLateSteps({"a", "c"})},
      {"the last one switched on",
       [&] { object("d").GetComponent<StepRecorder>()->SetEnabled(true); },
       FrameAndLateSteps({"a", "c", "d"})},
      {"the newest, an object and an earlier one switched on, in that order",
       [&] {
         added.SetEnabled(true);
         object("e").SetActive(true);
         object("b").GetComponent<StepRecorder>()->SetEnabled(true);
       },
       FrameAndLateSteps({"a", "b", "c", "d", "e", "a"})},
      {"one switched off and on again", [&] {
         object("c").GetComponent<StepRecorder>()->SetEnabled(false);
         object("c").GetComponent<StepRecorder>()->SetEnabled(true);
       },
       FrameAndLateSteps({"a", "b", "c", "d", "e", "a"})},
  };
  for (const Frame& frame : frames) {
    frame.change();
    log.clear();
    world.Step();
    std::erase_if(log, [](const std::string& e) { return e.ends_with(":start"); });
    EXPECT_EQ(log, frame.steps) << frame.what;
  }
}

}  // namespace
}  // namespace motorcade

namespace motorcade {
namespace {

// The world pose composed from the local values up the chain, without the transforms' own
// stored world values: what every read must agree with after any change to the chain.
struct ComposedPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// Climbs to the root first, then applies each level on the way down: scale the local position by
// the parent's scale, rotate it, add the parent's position. With a parent at (10, 0, 0), turned 90
// degrees about y and scaled by 2, a local (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12,
// 0, 0).
ComposedPose Compose(const Transform& t) {
  if (t.parent() == nullptr) return {t.localPosition(), t.localRotation(), t.localScale()};
  const ComposedPose p = Compose(*t.parent());
  return {p.position + p.rotation * Scale(p.scale, t.localPosition()),
          p.rotation * t.localRotation(), Scale(p.scale, t.localScale())};
}

// A world read after a change anywhere above the object, or after re-parenting, sees the change.
TEST(SceneGraph, WorldPoseAndActiveFlagFollowEveryChangeUpTheChain) {
  TestWorld world([](Scene& s) {
    auto& root = s.CreateObject("root");
    auto& mid = s.CreateObject("mid", &root.transform());
    s.CreateObject("leaf", &mid.transform()).transform().SetLocalPosition({0, 0, 1});
    s.CreateObject("other").transform().SetPosition({-5, 1, 0});
  });
  Scene& s = world.scene();
  Transform& root = s.Find("root")->transform();
  Transform& mid = s.Find("mid")->transform();
  Transform& leaf = s.Find("leaf")->transform();
  Transform& other = s.Find("other")->transform();

  // The changes build on each other and must run in this order: moving other, for example, affects
  // leaf only because mid was put under it just before.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"root moved",
       [&] {
         root.SetPosition({3, 0, 0});
       }},
      {"root turned", [&] { root.RotateWorld(Vec3::Up(), 90); }},
      {"mid scaled",
       [&] {
         mid.SetLocalScale({2, 1, 2});
       }},
      {"mid moved locally",
       [&] {
         mid.SetLocalPosition({0, 2, 0});
       }},
      {"mid turned locally", [&] { mid.SetLocalRotation(Quat::Euler(30, 0, 0)); }},
      {"leaf placed in world",
       [&] {
         leaf.SetPosition({1, 1, 1});
       }},
      {"mid re-parented keeping its pose", [&] { mid.SetParent(&other); }},
      {"other moved after",
       [&] {
         other.SetPosition({0, 0, 7});
       }},
      {"mid re-parented keeping locals", [&] { mid.SetParent(&root, false); }},
      {"mid to the root", [&] { mid.SetParent(nullptr); }},
  };
  for (const auto& [what, change] : changes) {
    (void)leaf.position();  // a read before the change, so a stale value would show
    change();
    const ComposedPose want = Compose(leaf);
    EXPECT_EQ(leaf.position(), want.position) << what;
    EXPECT_EQ(leaf.rotation(), want.rotation) << what;
    EXPECT_EQ(leaf.lossyScale(), want.scale) << what;
  }

  GameObject& leafObject = leaf.gameObject();
  mid.SetParent(&root);
  root.gameObject().SetActive(false);
  EXPECT_FALSE(leafObject.activeInHierarchy()) << "under an inactive root";
  mid.SetParent(&other);
  EXPECT_TRUE(leafObject.activeInHierarchy()) << "moved under an active object";
  // mid's own flag is cleared while other is already off. Turning other back on must not revive
  // mid, so an object's own flag has to be kept apart from the state it inherits.
  other.gameObject().SetActive(false);
  mid.gameObject().SetActive(false);
  other.gameObject().SetActive(true);
  EXPECT_FALSE(leafObject.activeInHierarchy()) << "its own parent is still inactive";
  mid.gameObject().SetActive(true);
  EXPECT_TRUE(leafObject.activeInHierarchy());
  mid.SetParent(&root, false);
  EXPECT_FALSE(leafObject.activeInHierarchy()) << "back under the inactive root";
  // leaf was never switched off itself, so the lookup has to go by the state inherited from its
  // ancestors.
  EXPECT_EQ(s.Find("leaf"), nullptr) << "the scene's lookups agree";
}

// Random edits and reads over a small tree, where parts are read at different times (as colliders
// on some limbs are): every read agrees with the composed chain, and a transform whose pose or
// parent differs from its last read shows a new pose version.
TEST(SceneGraph, ReadsAndPoseVersionsFollowRandomEditsOfATree) {
  constexpr int kCount = 7;
  TestWorld world([](Scene& s) {
    s.CreateObject("0");
    for (int i = 1; i < kCount; ++i) {
      // Lays the objects out as a binary tree: 1 and 2 under 0, 3 and 4 under 1, 5 and 6 under 2.
      // The parent index is always smaller than i, so the parent already exists.
      s.CreateObject(std::to_string(i), &s.objects()[(i - 1) / 2]->transform());
    }
  });
  std::vector<Transform*> all;
  for (const auto& o : world.scene().objects()) all.push_back(&o->transform());
  struct LastRead {
    bool read = false;
    ComposedPose pose;
    const Transform* parent = nullptr;
    uint64_t version = 0;
  };
  std::vector<LastRead> last(kCount);

  // A fixed seed makes a failing step number repeatable from run to run.
  std::mt19937 rng(5);
  const auto pick = [&rng] { return std::uniform_int_distribution<int>(0, kCount - 1)(rng); };
  const auto number = [&rng](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  const auto vec = [&](float lo, float hi) {
    // Braces evaluate their items from left to right, so x, y and z take successive draws in a
    // fixed order. Plain function arguments would not promise that.
    return Vec3{number(lo, hi), number(lo, hi), number(lo, hi)};
  };
  for (int step = 0; step < 3000; ++step) {
    const int i = pick();
    Transform& t = *all[i];
    // Values 0 to 5 each pick one kind of edit and 6 to 9 fall to the read, so about four steps in
    // ten check a transform and several edits can pile up between two reads of it.
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
      case 0:
        t.SetPosition(vec(-5, 5));
        break;
      case 1:
        t.SetLocalPosition(vec(-5, 5));
        break;
      case 2:
        t.SetRotation(Quat::Euler(vec(0, 360)));
        break;
      case 3:
        t.SetLocalRotation(Quat::Euler(vec(0, 360)));
        break;
      case 4:
        // The range stays clear of zero, which could not be divided out again when a world pose is
        // turned back into local values.
        t.SetLocalScale(vec(0.5f, 2));
        break;
      case 5: {
        // One time in seven the transform goes to the root. Otherwise the pick may be t itself or
        // one of its descendants, and the test relies on SetParent not forming a loop, as Compose
        // climbs until it meets a null parent.
        Transform* parent = pick() == 0 ? nullptr : all[pick()];
        t.SetParent(parent, number(0, 1) < 0.5f);
        break;
      }
      default: {  // a read, as a collider sync does it: the pose, then the version
        const ComposedPose want = Compose(t);
        ASSERT_EQ(t.position(), want.position) << "step " << step;
        ASSERT_EQ(t.rotation(), want.rotation) << "step " << step;
        ASSERT_EQ(t.lossyScale(), want.scale) << "step " << step;
        LastRead& before = last[i];
        const bool same = before.read && before.parent == t.parent() &&
                          before.pose.position == want.position &&
                          before.pose.rotation == want.rotation && before.pose.scale == want.scale;
        // Checked in one direction only: a changed pose or parent must show a new version, but a
        // new version with an unchanged pose is allowed. The first read of a transform has nothing
        // to compare with.
        if (before.read && !same) {
          ASSERT_NE(t.poseVersion(), before.version) << "step " << step;
        }
        before = {true, want, t.parent(), t.poseVersion()};
      }
    }
  }
}

}  // namespace
}  // namespace motorcade

namespace motorcade {
namespace {

bool SameBits(Vec3 a, Vec3 b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(Quat a, Quat b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A pose written at once (a running protestor's step) leaves the object exactly as a turn and
// then a move do, whatever its parent, and everything below it follows: under the root, a
// moved, turned and scaled parent, a parent flattened to zero along an axis, and a parent moved
// just before the write, so that its own pose is out of date when the write reads it.
TEST(SceneGraph, APoseWrittenAtOnceIsATurnThenAMove) {
  TestWorld world([](Scene& s) {
    s.CreateObject("turned");
    s.CreateObject("flat");
    s.CreateObject("moving");
    for (const char* parent : {"", "turned", "flat", "moving"}) {
      Transform* p = *parent == 0 ? nullptr : &s.Find(parent)->transform();
      s.CreateObject(std::string("twice") + parent, p);
      auto& once = s.CreateObject(std::string("once") + parent, p);
      s.CreateObject(std::string("below") + parent, &once.transform())
          .transform()
          .SetLocalPosition({0.3f, 1.1f, -0.7f});
    }
  });
  Scene& s = world.scene();
  Transform& turned = s.Find("turned")->transform();
  turned.SetPosition({3.1f, 0.2f, -2.7f});
  turned.SetRotation(Quat::Euler(10, 70, 5));
  turned.SetLocalScale({2, 0.5f, 3});
  Transform& flat = s.Find("flat")->transform();
  flat.SetRotation(Quat::Euler(0, 33, 0));
  flat.SetLocalScale({1, 0, 1.5f});
  Transform& moving = s.Find("moving")->transform();
  moving.SetRotation(Quat::Euler(0, -120, 0));

  // Unnormalised rotations and positions off the grid of round numbers, so rounding shows.
  const std::pair<Vec3, Quat> poses[] = {
      {{0.1f, 0, 7.3f}, {0, 0.8f, 0, 0.61f}},
      {{-4.7f, 0.3f, 1e-3f}, {0.05f, -0.93f, 0.01f, 0.37f}},
      {{1234.5f, -0.01f, -77.7f}, LookRotation({0.6f, 0, -0.8f})},
  };
  for (const char* parent : {"", "turned", "flat", "moving"}) {
    Transform& twice = s.Find(std::string("twice") + parent)->transform();
    Transform& once = s.Find(std::string("once") + parent)->transform();
    Transform& below = s.Find(std::string("below") + parent)->transform();
    for (const auto& [position, rotation] : poses) {
      if (std::string(parent) == "moving") moving.SetLocalPosition(position * 0.25f);
      (void)below.position();  // read, so that a pose left in date below would show
      const uint64_t version = once.poseVersion();
      twice.SetRotation(rotation);
      twice.SetPosition(position);
      once.SetPose(position, rotation);
      EXPECT_TRUE(SameBits(once.localPosition(), twice.localPosition())) << parent;
      EXPECT_TRUE(SameBits(once.localRotation(), twice.localRotation())) << parent;
      EXPECT_TRUE(SameBits(once.position(), twice.position())) << parent;
      EXPECT_TRUE(SameBits(once.rotation(), twice.rotation())) << parent;
      EXPECT_NE(once.poseVersion(), version) << parent;
      const ComposedPose want = Compose(below);
      EXPECT_TRUE(SameBits(below.position(), want.position)) << parent;
      EXPECT_TRUE(SameBits(below.rotation(), want.rotation)) << parent;
    }
  }
}

// Components on an object, and what a search by class finds among them.
class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};
class Other2 : public Component {};
class Other3 : public Component {};
class Other4 : public Component {};
class Other5 : public Component {};

// A search by class answers as dynamic_cast does, however often and in whatever order classes
// are asked for: exact classes, base classes and misses mixed, with more classes that are not
// the one asked for than the searches remember.
TEST(SceneGraph, SearchesByClassAnswerAsACastDoesWhenRepeated) {
  TestWorld world([](Scene& s) {
    GameObject& o = s.CreateObject("o");
    o.AddComponent<Other>();
    o.AddComponent<Other2>();
    o.AddComponent<Other3>();
    o.AddComponent<Other4>();
    o.AddComponent<Other5>();
    o.AddComponent<Derived>();
    o.AddComponent<Base>();
    GameObject& small = s.CreateObject("small");
    small.AddComponent<Other>();
    small.AddComponent<Derived>();
  });
  GameObject& o = ObjectNamed(world.scene(), "o");
  GameObject& small = ObjectNamed(world.scene(), "small");
  const auto& all = o.components();
  for (int round = 0; round < 3; ++round) {
    const auto context = "round " + std::to_string(round);
    for (int again = 0; again < 2; ++again) {
      EXPECT_EQ(small.GetComponent<Base>(), small.components()[1].get()) << context;
      EXPECT_EQ(small.GetComponent<Derived>(), small.components()[1].get()) << context;
      EXPECT_EQ(small.GetComponent<Other2>(), nullptr) << context;
    }
    EXPECT_EQ(o.GetComponent<Base>(), dynamic_cast<Base*>(all[5].get())) << context;
    EXPECT_EQ(o.GetComponents<Base>().size(), 2u) << context;
    EXPECT_EQ(o.GetComponent<Derived>(), all[5].get()) << context;
    EXPECT_EQ(o.GetComponents<Derived>().size(), 1u) << context;
    EXPECT_EQ(o.GetComponent<Other5>(), all[4].get()) << context;
    EXPECT_EQ(o.GetComponents<Other>().size(), 1u) << context;
    EXPECT_EQ(o.GetComponent<StepRecorder>(), nullptr) << context;
  }
}

}  // namespace
}  // namespace motorcade
