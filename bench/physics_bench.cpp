#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

constexpr float kSpacing = 2.0f;  // units between static triggers; each is a unit box
constexpr float kSpeed = 6.0f;    // units per second along +z

int64_t g_contacts = 0;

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
  engine.LoadScene(0);
  for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60.0f);

  g_contacts = 0;
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.counters["contacts_per_frame"] =
      benchmark::Counter(static_cast<double>(g_contacts) / static_cast<double>(state.iterations()));
}
// Arguments: colliders of each kind, physics steps per second.
BENCHMARK(BM_TriggersMovingThroughTriggers)
    ->ArgsProduct({{100, 1000, 10000}, {60, 120}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace motorcade
