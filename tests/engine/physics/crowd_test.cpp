#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/physics/physics_fixture.h"

namespace motorcade {
namespace {

// A street of standing triggers and solids, and runners with trigger capsules that chase
// targets across it. Built twice: the runners of one run with the world's crowd
// (PhysicsWorld::RunAt, TurnTowards), those of the other by writing their transforms (the sync).
struct Street {
  static constexpr int kRunners = 6;

  explicit Street(float frame) : frame(frame) {
    engine.scenes().Add("street", [](Scene&) {});
    engine.LoadScene(0);
    Scene& scene = engine.scene();
    for (int i = 0; i < 5; ++i) {
      GameObject& post = scene.CreateObject("post" + std::to_string(i));
      post.transform().SetPosition({-4.0f + 2.0f * static_cast<float>(i), 0, 0});
      auto& box = post.AddComponent<BoxCollider>();
      box.isTrigger = i % 2 == 0;  // triggers and solids alike meet a trigger runner
      box.size = {0.6f, 2, 0.6f};
      Record(post);
    }
    for (int i = 0; i < kRunners; ++i) {
      GameObject& o = scene.CreateObject("runner" + std::to_string(i));
      o.transform().SetPosition({-5.0f + 2.0f * static_cast<float>(i), 0, -3});
      auto& capsule = o.AddComponent<CapsuleCollider>();
      capsule.isTrigger = true;
      capsule.radius = 0.3f;
      capsule.height = 1.8f;
      capsule.center = {0, 0.9f, 0};
      Record(o);
      runners.push_back(&capsule);
    }
    places.resize(kRunners);
  }

  void Record(GameObject& o) {
    auto& r = o.AddComponent<ContactRecorder>();
    r.log = &log;
  }

  // Runner i's target at `seconds`: back and forth across the posts, each on its own line.
  static Vec3 Target(int i, float seconds) {
    const float side = (static_cast<int>(seconds / 1.2f) + i) % 2 == 0 ? 6.0f : -6.0f;
    return {-5.0f + 2.0f * static_cast<float>(i) + 0.5f * side, 0, side};
  }

  // As a protestor runs: with the crowd, which its capsule joins once it can; by writing its
  // transform in the other street.
  void Run(int i, Vec3 target, float step, bool turnOnly, bool crowd) {
    CapsuleCollider& c = *runners[static_cast<std::size_t>(i)];
    if (crowd) {
      CrowdPlace& place = places[static_cast<std::size_t>(i)];
      PhysicsWorld& world = engine.scene().System<PhysicsWorld>();
      Transform& t = c.transform();
      const bool member = turnOnly ? world.TurnTowards(place, t, target)
                                   : world.RunAt(place, t, target, step);
      if (!member) place = world.JoinCrowd(c);
      return;
    }
    Transform& t = c.transform();
    const Vec3 here = t.position();
    t.SetRotation(LookRotation(target - here));
    if (!turnOnly) t.SetPosition(MoveTowards(here, target, step));
  }

  // One frame: the runners' moves (and the script's edits), then the engine's step.
  void Frame(int f, bool crowd) {
    for (int i = 0; i < kRunners; ++i) {
      CapsuleCollider& c = *runners[static_cast<std::size_t>(i)];
      if (i == 1 && f == 30) c.SetEnabled(false);  // switched off while in the crowd
      if (i == 1 && f == 45) c.SetEnabled(true);
      if (i == 2 && f == 50) c.transform().SetPosition({0, 0, 2.8f});  // moved by other code
      if (i == 3 && f == 70) {  // edited, and seen once switched off and on
        c.radius = 1.5f;
        c.SetEnabled(false);
        c.SetEnabled(true);
      }
      if (i == 4 && f == 90) c.gameObject().SetLayer(3);  // seen at its next run
      if (i == 4 && f == 110) c.transform().SetLocalScale({2, 1, 2});
      const bool turnOnly = i == 5 && f % 10 < 3;
      if (c.enabled()) Run(i, Target(i, static_cast<float>(f) * frame), 12.0f * frame, turnOnly, crowd);
      // Switched off within the frame it ran in: its run is not placed.
      if (i == 0 && f == 60) c.SetEnabled(false);
      if (i == 0 && f == 61) c.SetEnabled(true);
    }
    engine.Step(frame);
  }

  float frame;
  Engine engine;
  std::vector<CapsuleCollider*> runners;
  std::vector<CrowdPlace> places;
  std::vector<std::string> log;
};

// The crowd places its runners as the sync would: the same contacts in the same order, frame
// by frame, through switching off and on, moves by other code, an edited shape switched off and
// on, a new layer or scale, runs that only turn, and frames shorter than a physics step (two
// runs before a step) or longer.
TEST(Crowd, MeetsWhatTheSyncMeets) {
  for (const float frame : {1.0f / 60.0f, 1.0f / 120.0f, 1.0f / 25.0f}) {
    Street crowd(frame);
    Street sync(frame);
    std::size_t contacts = 0;
    const int frames = static_cast<int>(6.0f / frame);  // six seconds
    for (int f = 0; f < frames; ++f) {
      crowd.Frame(f, true);
      sync.Frame(f, false);
      ASSERT_EQ(crowd.log, sync.log) << "frame " << f << " at " << frame << " s";
      contacts += crowd.log.size();
      crowd.log.clear();
      sync.log.clear();
    }
    EXPECT_GT(contacts, 20u) << "the runners must meet the posts for the comparison to tell";
    for (int i = 0; i < Street::kRunners; ++i) {
      const Transform& a = crowd.runners[static_cast<std::size_t>(i)]->transform();
      const Transform& b = sync.runners[static_cast<std::size_t>(i)]->transform();
      EXPECT_EQ(a.position(), b.position()) << "runner " << i;
      EXPECT_EQ(a.rotation(), b.rotation()) << "runner " << i;
    }
  }
}

}  // namespace
}  // namespace motorcade
