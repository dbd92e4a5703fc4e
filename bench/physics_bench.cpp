#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

constexpr float kSpacing = 2.0f;  // units between static triggers; each is a unit box
constexpr float kSpeed = 6.0f;    // units per second along +z

int64_t g_contacts = 0;

// Loads the scene, lets it settle, then times whole frames at 60 per second and reports the
// trigger contacts per frame.
void MeasureFrames(Engine& engine, benchmark::State& state) {
  engine.LoadScene(0);
  for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60.0f);
  g_contacts = 0;
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.counters["contacts_per_frame"] =
      benchmark::Counter(static_cast<double>(g_contacts) / static_cast<double>(state.iterations()));
}

// Slides along +z by code and wraps back every two grid cells, so it keeps entering and leaving
// static triggers.
class Mover : public Component {
 public:
  float startZ = 0;

 protected:
  void OnFrame() override {
    Vec3 p = transform().position();
    p.z += kSpeed * engine().time().deltaTime();
    if (p.z > startZ + 2 * kSpacing) p.z -= 2 * kSpacing;
    transform().SetPosition(p);
  }
  void OnTriggerBegin(Collider&) override { ++g_contacts; }
};

// N trigger spheres moving by transform through a grid of N static trigger boxes.
void BM_TriggersMovingThroughTriggers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  EngineConfig config;
  config.physicsStep = 1.0f / static_cast<float>(state.range(1));
  Engine engine(config);
  engine.scenes().Add("field", [n, side](Scene& scene) {
    for (int i = 0; i < n; ++i) {
      const float x = kSpacing * static_cast<float>(i % side);
      const float z = kSpacing * static_cast<float>(i / side);
      GameObject& wall = scene.CreateObject("static");
      wall.transform().SetPosition({x, 0, z});
      wall.AddComponent<BoxCollider>().isTrigger = true;

      GameObject& car = scene.CreateObject("mover");
      // Staggered starts, so contacts begin in every frame rather than all at once.
      const float start = z - kSpacing + 0.37f * static_cast<float>(i % 11);
      car.transform().SetPosition({x, 0, start});
      auto& sphere = car.AddComponent<SphereCollider>();
      sphere.isTrigger = true;
      sphere.radius = 0.4f;
      car.AddComponent<Mover>().startZ = start;
    }
  });
  MeasureFrames(engine, state);
}
// Arguments: colliders of each kind, physics steps per second.
BENCHMARK(BM_TriggersMovingThroughTriggers)
    ->ArgsProduct({{100, 1000, 10000}, {60, 120}})
    ->Unit(benchmark::kMillisecond);

// A protestor of the stress level: runs at the president when near, else paces around its spot.
// Moved by code every frame; a catch sends it back to its spot.
class Chaser : public Component {
 public:
  const Transform* target = nullptr;
  Vec3 home;
  float phase = 0;  // radians

 protected:
  void OnFrame() override {
    constexpr float kChaseRadius = 20.0f;  // units
    constexpr float kRunSpeed = 4.0f;      // units per second
    constexpr float kCatchRadius = 1.5f;   // units
    const float dt = engine().time().deltaTime();
    Vec3 p = transform().position();
    Vec3 goal = target->position();
    goal.y = p.y;
    const float distance = Distance(p, goal);
    if (distance < kCatchRadius) {
      p = home;
    } else if (distance < kChaseRadius) {
      p = MoveTowards(p, goal, kRunSpeed * dt);
    } else {
      phase += dt;
      p = home + Vec3{0.5f * std::cos(phase), 0, 0.5f * std::sin(phase)};
    }
    transform().SetPosition(p);
  }
  void OnTriggerBegin(Collider&) override { ++g_contacts; }
};

// Drives a circle about the field's centre, facing along it.
class Driver : public Component {
 public:
  Vec3 centre;
  float radius = 10;  // units
  float angle = 0;    // radians

 protected:
  void OnFrame() override {
    constexpr float kDriveSpeed = 12.0f;  // units per second
    angle += kDriveSpeed / radius * engine().time().deltaTime();
    transform().SetPosition(centre +
                            Vec3{radius * std::cos(angle), 0.75f, radius * std::sin(angle)});
    transform().SetRotation(Quat::Euler(0, -angle * 57.29578f, 0));
  }
};

// The stress level's physics: N protestors (a trigger capsule and a kinematic body each, moved by
// code every frame) on a road, chasing a president (a kinematic body with a solid box) that
// drives among 50 trigger walls and 200 trigger pickups. One protestor per 9 square units.
void BM_ProtestorsChasingPresident(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const float side = 3.0f * std::sqrt(static_cast<float>(n));
  const Vec3 centre{side / 2, 0, side / 2};
  Engine engine;
  engine.scenes().Add("stress", [n, side, centre](Scene& scene) {
    GameObject& road = scene.CreateObject("road");
    road.transform().SetPosition({centre.x, -1.05f, centre.z});
    road.AddComponent<BoxCollider>().size = {side + 20, 2, side + 20};

    GameObject& president = scene.CreateObject("president");
    auto& car = president.AddComponent<BoxCollider>();
    car.size = {2, 1.5f, 4};
    president.AddComponent<Rigidbody>().isKinematic = true;
    auto& driver = president.AddComponent<Driver>();
    driver.centre = centre;
    driver.radius = 0.35f * side;

    // Deterministic scatter: the fractional parts of multiples of irrational steps.
    const auto scatter = [side](int i, float a, float b) {
      return Vec3{side * std::fmod(0.5f + a * static_cast<float>(i), 1.0f), 0,
                  side * std::fmod(0.5f + b * static_cast<float>(i), 1.0f)};
    };
    for (int i = 0; i < 50; ++i) {
      GameObject& wall = scene.CreateObject("wall");
      wall.transform().SetPosition(scatter(i, 0.618034f, 0.414214f) + Vec3{0, 1, 0});
      wall.transform().SetRotation(Quat::Euler(0, 37.0f * static_cast<float>(i), 0));
      auto& box = wall.AddComponent<BoxCollider>();
      box.isTrigger = true;
      box.size = {8, 2, 0.5f};
    }
    for (int i = 0; i < 200; ++i) {
      GameObject& pickup = scene.CreateObject("pickup");
      pickup.transform().SetPosition(scatter(i, 0.732051f, 0.236068f) + Vec3{0, 0.5f, 0});
      auto& sphere = pickup.AddComponent<SphereCollider>();
      sphere.isTrigger = true;
      sphere.radius = 0.5f;
    }
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int i = 0; i < n; ++i) {
      GameObject& protestor = scene.CreateObject("protestor");
      const Vec3 home{3.0f * static_cast<float>(i % perRow) + 1.5f, 0.9f,
                      3.0f * static_cast<float>(i / perRow) + 1.5f};
      protestor.transform().SetPosition(home);
      auto& capsule = protestor.AddComponent<CapsuleCollider>();
      capsule.isTrigger = true;
      capsule.radius = 0.3f;
      capsule.height = 1.8f;
      protestor.AddComponent<Rigidbody>().isKinematic = true;
      auto& chaser = protestor.AddComponent<Chaser>();
      chaser.target = &president.transform();
      chaser.home = home;
      chaser.phase = 0.1f * static_cast<float>(i % 63);
    }
  });
  MeasureFrames(engine, state);
}
BENCHMARK(BM_ProtestorsChasingPresident)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace motorcade
