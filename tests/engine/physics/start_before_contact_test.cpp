// The start step of a component comes before the first physics step it takes part in, and a
// component on its way out never starts: objects that appear inside a trigger (at a scene's
// load, spawned by a frame step, added by a contact) meet their contacts already started.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_fixture.h"

namespace motorcade {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Logs "<who>:start", "<who>:frame" (its first only) and "<who> <- <other object>" into a log
// shared by the whole test; <who> is the object's name and the recorder's label.
class LifeRecorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::string label;
  std::function<void(Collider&)> onContact;

 protected:
  void OnStart() override { log->push_back(Who() + ":start"); }
  void OnFrame() override {
    if (!framed_) log->push_back(Who() + ":frame");
    framed_ = true;
  }
  void OnTriggerBegin(Collider& other) override {
    log->push_back(Who() + " <- " + other.gameObject().name());
    if (onContact) onContact(other);
  }

 private:
  [[nodiscard]] std::string Who() const { return gameObject().name() + label; }
  bool framed_ = false;
};

class StartBeforeContactTest : public PhysicsTest {
 protected:
  // A unit box at `position` with a recorder.
  LifeRecorder& Recorded(const std::string& name, Vec3 position, bool trigger) {
    GameObject& o = Object(name, position);
    Box(o, trigger);
    auto& r = o.AddComponent<LifeRecorder>();
    r.log = &log;
    return r;
  }
};

// A scene's objects that overlap where they stand: the first frame starts both, then delivers
// their contact, then runs their frame steps.
TEST_F(StartBeforeContactTest, OverlappingAtTheFirstFrameStartFirst) {
  Recorded("wall", {0, 0, 0}, true);
  Recorded("car", {0.5f, 0, 0}, false);
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("wall:start", "car:start", "wall <- car", "car <- wall",
                                     "wall:frame", "car:frame"));
}

// Makes objects from its frame step, once each time `spawn` is set.
class Spawner : public Component {
 public:
  std::function<void()> spawn;

 protected:
  void OnFrame() override {
    if (spawn) spawn();
    spawn = nullptr;
  }
};

// An object spawned by a frame step inside a trigger: its first physics step is the next
// frame's, and it starts before it.
TEST_F(StartBeforeContactTest, SpawnedInsideATriggerStartsBeforeItsFirstContact) {
  Recorded("wall", {0, 0, 0}, true);
  auto& spawner = Object("spawner", {20, 0, 0}).AddComponent<Spawner>();
  Frames(1);
  TakeLog();
  spawner.spawn = [&] { Recorded("coin", {0.25f, 0, 0}, true); };
  Frames(1);
  EXPECT_THAT(TakeLog(), IsEmpty());  // made after this frame's physics
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("coin:start", "wall <- coin", "coin <- wall", "coin:frame"));
  Frames(2);
  EXPECT_THAT(TakeLog(), IsEmpty());
}

// Replaces an object in its start step, as a level's hub replaces its cars before the first
// frame: the old one is destroyed before its own start step has run.
class Replacer : public Component {
 public:
  Ref<GameObject> old;
  std::function<void()> replace;

 protected:
  void OnStart() override {
    scene().Destroy(*old);
    replace();
  }
};

// The replaced object is on its way out when its turn to start comes: it never starts, hears no
// contact, has no frame step and takes no part in the frame's physics step, so the wall hears
// only of its replacement, which does all of these.
TEST_F(StartBeforeContactTest, ObjectDestroyedBeforeItsStartNeverStarts) {
  Recorded("wall", {0, 0, 0}, true);
  auto& replacer = Object("hub", {20, 0, 0}).AddComponent<Replacer>();
  LifeRecorder& old = Recorded("old car", {0.4f, 0, 0}, false);
  auto& spotlight = Object("old spotlight", {0.4f, 1, 0}).AddComponent<LifeRecorder>();
  spotlight.log = &log;
  spotlight.transform().SetParent(&old.transform(), true);
  replacer.old = old.gameObject();
  replacer.replace = [&] { Recorded("new car", {0.4f, 0, 0}, false); };
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("wall:start", "new car:start", "wall <- new car",
                                     "new car <- wall", "wall:frame", "new car:frame"));
  EXPECT_EQ(scene().Find("old car"), nullptr);
}

// A component that a contact adds to an object took no part in the step that found that
// object's other contacts: it hears none of them, starts after the delivery and has its frame
// step in the same frame.
TEST_F(StartBeforeContactTest, AddedByAContactHearsNoneOfThatDelivery) {
  Recorded("wall", {0, 0, 0}, true);
  Recorded("post", {0, 0, 0.5f}, true);
  LifeRecorder& car = Recorded("car", {0.4f, 0, 0.25f}, false);
  Frames(1);
  TakeLog();
  car.transform().SetPosition({20, 0, 0});
  Frames(1);
  TakeLog();
  bool added = false;
  car.onContact = [&](Collider&) {
    if (added) return;
    added = true;
    auto& late = car.gameObject().AddComponent<LifeRecorder>();
    late.log = &log;
    late.label = "+";
  };
  car.transform().SetPosition({0.4f, 0, 0.25f});
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("wall <- car", "car <- wall", "post <- car", "car <- post",
                                     "car+:start", "car+:frame"));
}

}  // namespace
}  // namespace motorcade
