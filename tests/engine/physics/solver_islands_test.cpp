#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

// A crate dropped on its edge and a ball thrown spinning along the road, each touching only the
// road, alone or with `others` crates falling far from them; the two's poses frame by frame.
std::vector<std::pair<Vec3, Quat>> PileFalling(int others) {
  Engine engine;
  engine.scenes().Add("pile", [others](Scene& scene) {
    GameObject& road = scene.CreateObject("road");
    road.transform().SetPosition({0, -0.5f, 0});
    road.AddComponent<BoxCollider>().size = {600, 1, 20};
    for (int i = 0; i < others; ++i) {
      GameObject& o = scene.CreateObject("other");
      o.transform().SetPosition({6.0f + 4.0f * static_cast<float>(i), 1.5f, 0});
      o.transform().SetRotation(Quat::Euler(9.0f * i, 0, 25));
      o.AddComponent<BoxCollider>().size = {1, 0.5f + 0.05f * static_cast<float>(i), 1};
      o.AddComponent<Rigidbody>();
    }
    GameObject& crate = scene.CreateObject("watched");
    crate.transform().SetPosition({0, 1.5f, 0});
    crate.transform().SetRotation(Quat::Euler(40, 17, 25));
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    GameObject& ball = scene.CreateObject("watched");
    ball.transform().SetPosition({-6, 0.6f, 0});
    ball.AddComponent<SphereCollider>();
    auto& body = ball.AddComponent<Rigidbody>();
    body.SetVelocity({-2, 0, 1});
    body.SetAngularVelocity({0, 5, 3});
  });
  engine.LoadScene(0);
  std::vector<std::pair<Vec3, Quat>> poses;
  for (int frame = 0; frame < 150; ++frame) {
    engine.Step(1.0f / 60.0f);
    for (const auto& o : engine.scene().objects()) {
      if (o->name() == "watched") poses.emplace_back(o->transform().position(), o->transform().rotation());
    }
  }
  return poses;
}

// Bodies that touch nothing but the street move exactly as they would alone, bit for bit,
// however many others fall elsewhere at the same time: the solver takes groups of such bodies
// in small batches, which is only sound while no group's result depends on another's.
TEST(SolverIslands, BodiesApartMoveAsTheyWouldAlone) {
  const auto alone = PileFalling(0);
  for (int others : {5, 60}) {
    const auto among = PileFalling(others);
    ASSERT_EQ(alone.size(), among.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
      ASSERT_EQ(alone[i].first, among[i].first) << others << " others, pose " << i;
      ASSERT_EQ(alone[i].second, among[i].second) << others << " others, pose " << i;
    }
  }
  ASSERT_GE(alone.size(), 4u);
  EXPECT_NE(alone.front().second, alone[alone.size() - 2].second) << "the crate tumbled";
  EXPECT_NE(alone[1].first, alone.back().first) << "the ball rolled";
}

}  // namespace
}  // namespace motorcade
