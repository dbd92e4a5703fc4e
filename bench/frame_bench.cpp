#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace motorcade {
namespace {

void BM_EmptyEngineFrame(benchmark::State& state) {
  Engine engine;
  for (auto _ : state) engine.Step(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyEngineFrame);

}  // namespace
}  // namespace motorcade
