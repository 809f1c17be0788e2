// One headless frame of a shipped level played in the game scene, with every
// script, physics and navigation running, at 5 to 150 enemies and 0 to 2,000
// bullets in flight (the rows below; not every pairing runs).
//
// The battle (support/battle.h): shipped level l05 (Cover rows), copies of
// its own enemies set down around the player, and a supply of fresh bullet
// clones crossing the level; the enemies' own shots come on top (counter
// `all_bullets`). BM_Frame swings the walking stick so time runs at scale 1;
// BM_FrameStill leaves it alone and measures the slow-motion frame.
//
// Time is the Tick alone (manual time); the supply and the stick are outside
// it. median_ms and p95_ms are over the measured frames of one run.
// per_enemy_us is the median's growth per enemy over the 5-enemy run at the
// same bullet count, per_bullet_us per bullet over the 0-bullet run at the
// same enemy count (both need the smaller run to have run first in the same
// process, as the default order does). Past 20 enemies, enemy_cost_growth is
// the cost of one more enemy from 20 on over its cost from 5 to 20: how much
// worse than linear the crowd gets.
//
// bare_step_us is the median of Bullet's own part of the game's physics
// steps in the measured frames: each stepSimulation call alone, timed inside
// the frame, on the world exactly as the game steps it (the same bodies and
// pairs, what moved since the last step, the frame's step length), without
// the sync, scripts or queries around it: the floor of what physics can
// cost. ratio_to_bare_step is the frame's median over it. repeated_step_us
// steps that world again and again after the measured frames with nothing
// moving in between, which flatters the step (bounds and pairs stay put, the
// world stays in the cache); it is kept to show the difference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "support/battle.h"

namespace {

using bench::Battle;
using bench::kMeasuredFrames;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  k = std::min(k, v.size() - 1);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

/// Medians of earlier runs, by (enemies, bullets), for the growth counters.
std::map<std::pair<int, int>, double>& Medians() {
  static std::map<std::pair<int, int>, double> m;
  return m;
}

void RunFrames(benchmark::State& state, bool moving) {
  const int enemies = static_cast<int>(state.range(0));
  const int bullets = static_cast<int>(state.range(1));
  // Sound plays from no output here: on a device the mixing runs on the
  // sound card's own thread, not in the frame, and bench_audio times the
  // game thread's part of it.
  Audio::Configure({Audio::Output::None});
  Battle battle(enemies, bullets, moving);
  if (!battle.Problem().empty()) {
    state.SkipWithError(battle.Problem().c_str());
    return;
  }
  std::vector<double> ms;
  ms.reserve(kMeasuredFrames);
  double scale = 0, flying = 0;
  const long steps0 = battle.PhysicsSteps();
  battle.ForgetSteps();
  for (auto _ : state) {
    double s = battle.Frame();
    state.SetIterationTime(s);
    ms.push_back(1e3 * s);
    scale += battle.engine().time().timeScale;
    flying += battle.Flying();
  }
  const double n = static_cast<double>(state.iterations());
  const double median = Percentile(ms, 0.5);
  state.counters["median_ms"] = median;
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["time_scale"] = scale / n;
  state.counters["steps_per_frame"] = static_cast<double>(battle.PhysicsSteps() - steps0) / n;
  state.counters["flying"] = flying / n;
  state.counters["all_bullets"] = battle.AllBullets();
  const double bare = 1e3 * battle.GameStep();
  state.counters["bare_step_us"] = 1e3 * bare;
  state.counters["ratio_to_bare_step"] = bare > 0 ? median / bare : 0;
  state.counters["repeated_step_us"] = 1e6 * battle.RepeatedStep();
  if (!moving) return;
  auto& medians = Medians();
  medians[{enemies, bullets}] = median;
  if (auto it = medians.find({5, bullets}); enemies > 5 && it != medians.end())
    state.counters["per_enemy_us"] = 1e3 * (median - it->second) / (enemies - 5);
  auto five = medians.find({5, bullets}), twenty = medians.find({20, bullets});
  if (enemies > 20 && five != medians.end() && twenty != medians.end() && twenty->second > five->second) {
    const double early = (twenty->second - five->second) / 15, late = (median - twenty->second) / (enemies - 20);
    state.counters["enemy_cost_growth"] = late / early;
  }
  if (auto it = medians.find({enemies, 0}); bullets > 0 && it != medians.end())
    state.counters["per_bullet_us"] = 1e3 * (median - it->second) / bullets;
}

void BM_Frame(benchmark::State& state) { RunFrames(state, true); }
/// Every enemy count at 0 and 100 bullets, the heavier bullet counts at a
/// few; each enemy count's rows run together, fewest bullets first, so the
/// growth counters find the runs they compare against.
void FrameRows(benchmark::internal::Benchmark* b) {
  const std::map<int, std::vector<int>> rows{
      {5, {0, 100, 500, 2000}}, {20, {0, 100, 500, 2000}}, {50, {0, 100, 500}},
      {100, {0, 100}},          {150, {0, 100, 500, 2000}},
  };
  for (const auto& [enemies, bullets] : rows)
    for (int n : bullets) b->Args({enemies, n});
}

BENCHMARK(BM_Frame)
    ->ArgNames({"enemies", "bullets"})
    ->Apply(FrameRows)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// The player standing still: time eases down to the slow-motion scale.
/// Physics still steps about as often per frame (the step length shrinks
/// with the scale); bullets and agents crawl.
void BM_FrameStill(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_FrameStill)
    ->ArgNames({"enemies", "bullets"})
    ->Args({20, 100})
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
