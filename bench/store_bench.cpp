#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/sqlite_store.h"

namespace motorcade {
namespace {

// A store in a folder of its own under the temporary folder, removed afterwards.
struct BenchStore {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("motorcade-store-bench-" + std::to_string(getpid()));
  SqliteStore store{folder / "motorcade.db"};
  ~BenchStore() { std::filesystem::remove_all(folder); }
};

// One wallet write: a committed transaction in the write-ahead log.
void BM_StoreCommittedSetFloat(benchmark::State& state) {
  BenchStore bench;
  float money = 0;
  for (auto _ : state) bench.store.SetFloat("Money", money += 5.0f);
}
BENCHMARK(BM_StoreCommittedSetFloat)->Unit(benchmark::kMicrosecond);

void BM_StoreGetFloat(benchmark::State& state) {
  BenchStore bench;
  bench.store.SetFloat("Money", 125.0f);
  for (auto _ : state) benchmark::DoNotOptimize(bench.store.GetFloat("Money"));
}
BENCHMARK(BM_StoreGetFloat)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace motorcade
