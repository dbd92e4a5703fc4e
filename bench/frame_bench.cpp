#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

// A component with a frame step that does a little real work, so it cannot be optimised away.
class Spinner : public Component {
 public:
  float angle = 0;

 protected:
  void OnFrame() override { angle += engine().time().deltaTime() * 90.0f; }
};

void BM_EmptyFrame(benchmark::State& state) {
  Engine engine;
  engine.scenes().Add("empty", [](Scene&) {});
  engine.LoadScene(0);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

// One frame of a scene with N objects that each carry a component with a frame step.
void BM_FrameWithComponents(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  engine.scenes().Add("spinners", [n](Scene& s) {
    for (int i = 0; i < n; ++i) s.CreateObject("spinner").AddComponent<Spinner>();
  });
  engine.LoadScene(0);
  engine.Step(1.0f / 60.0f);  // the start steps
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  // Seconds per (component x frame), shown in ns.
  state.counters["per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithComponents)->Arg(10000);

}  // namespace
}  // namespace motorcade
