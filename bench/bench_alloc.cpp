// Heap allocations per headless frame of the frame benchmark's battle (l05,
// 20 enemies, 100 supplied bullets, the walking stick swung), counted at the
// C library's door: this program replaces malloc and its kin
// (support/alloc_counter.cpp), so physics, navigation, the standard library
// and every other library are counted with the game.
//
// The battle is bench_frame.cpp's, copied: the same level, fight position,
// enemy copies, bullet supply (a fresh clone of the enemies' bullet prefab per
// shot, as a pistol fires it) and thumb. After the warm-up, each measured
// frame counts the Tick alone (allocs_per_tick; the enemies' own shots,
// flashes and hit effects are inside it) and, apart, the supply that clones
// bullets before the tick (supply_allocs_per_clone).
//
// STILLSHOT_ALLOC_SITES=N prints the N most frequent call stacks of the
// tick's allocations after the run (STILLSHOT_ALLOC_FRAMES=M frames each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/alloc_counter.h"
#include "support/battle.h"

namespace {

using bench::Battle;
using bench::kMeasuredFrames;

/// Past the frame benchmark's warm-up, long enough for every supplied bullet
/// of the first volleys to have ended, so storage freed by them is warm.
constexpr int kExtraWarmUpFrames = 480;

void BM_AllocPerTick(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  const int bullets = static_cast<int>(state.range(1));
  Battle battle(enemies, bullets, true);
  if (!battle.Problem().empty()) {
    state.SkipWithError(battle.Problem().c_str());
    return;
  }
  for (int i = 0; i < kExtraWarmUpFrames; ++i) battle.Frame();
  const char* sites = std::getenv("STILLSHOT_ALLOC_SITES");
  alloc_count::SetSampling(sites != nullptr);
  std::uint64_t calls = 0, bytes = 0, other = 0, worst = 0, supplyCalls = 0;
  long allocating = 0;
  const int supplied0 = battle.Supplied();
  for (auto _ : state) {
    alloc_count::Open();
    battle.Prepare();
    const alloc_count::Tally supply = alloc_count::Close();
    alloc_count::Open();
    battle.Tick();
    const alloc_count::Tally t = alloc_count::Close();
    calls += t.calls;
    bytes += t.bytes;
    other += t.otherThreads;
    worst = std::max(worst, t.calls);
    allocating += t.calls > 0;
    supplyCalls += supply.calls;
  }
  alloc_count::SetSampling(false);
  const double n = static_cast<double>(state.iterations());
  const int clones = battle.Supplied() - supplied0;
  state.counters["allocs_per_tick"] = static_cast<double>(calls) / n;
  state.counters["bytes_per_tick"] = static_cast<double>(bytes) / n;
  state.counters["max_allocs_tick"] = static_cast<double>(worst);
  state.counters["ticks_allocating"] = static_cast<double>(allocating) / n;
  state.counters["other_threads_per_tick"] = static_cast<double>(other) / n;
  state.counters["supply_clones"] = clones;
  state.counters["supply_allocs_per_clone"] = clones ? static_cast<double>(supplyCalls) / clones : 0.0;
  if (sites) {
    const char* frames = std::getenv("STILLSHOT_ALLOC_FRAMES");
    alloc_count::PrintSites(stderr, std::atoi(sites), frames ? std::atoi(frames) : 6);
  }
}
BENCHMARK(BM_AllocPerTick)
    ->ArgNames({"enemies", "bullets"})
    ->Args({20, 100})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
