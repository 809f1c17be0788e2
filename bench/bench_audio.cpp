// The audio service's cost on the game thread in bench_frame's battle (20
// enemies, 100 bullets on shipped level l05, every script running): the
// sounds started in a frame (shots, hits, whooshes), plus the per-frame
// update (listener, voices following bullets, pitch from the time scale,
// settings). The loopback device mixes on the calling thread; that is
// reported apart (mix_us), since on a phone the sound card's thread mixes.
//
// Counters: median and 95th percentile of starts+update (game_us, the figure
// held to 0.1 ms), mix_us, the voices busy, and sounds started per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio.h"
#include "support/battle.h"

namespace {

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  k = std::min(k, v.size() - 1);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

void RunAudio(benchmark::State& state, bool moving) {
  Audio::Configure({});
  bench::Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), moving);
  if (!battle.Problem().empty()) {
    state.SkipWithError(battle.Problem().c_str());
    return;
  }
  Audio* audio = Audio::Find();
  if (!audio || !audio->HasOutput()) {
    state.SkipWithError("no audio service on the loopback device");
    return;
  }
  std::vector<double> game, update, starts, mix;
  double busy = 0;
  for (auto _ : state) {
    battle.Frame();
    double s = std::chrono::duration<double, std::micro>(audio->StartsTime()).count();
    double u = std::chrono::duration<double, std::micro>(audio->UpdateTime()).count();
    starts.push_back(s);
    update.push_back(u);
    game.push_back(s + u);
    mix.push_back(std::chrono::duration<double, std::micro>(audio->MixTime()).count());
    state.SetIterationTime((s + u) * 1e-6);
    busy += audio->BusyVoices();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["game_us"] = Percentile(game, 0.5);
  state.counters["game_p95_us"] = Percentile(game, 0.95);
  state.counters["starts_us"] = Percentile(starts, 0.5);
  state.counters["update_us"] = Percentile(update, 0.5);
  state.counters["mix_us"] = Percentile(mix, 0.5);
  state.counters["voices"] = busy / n;
  state.counters["time_scale"] = battle.engine().time().timeScale;
}

void BM_AudioFrame(benchmark::State& state) { RunAudio(state, true); }
BENCHMARK(BM_AudioFrame)
    ->ArgNames({"enemies", "bullets"})
    ->Args({20, 100})
    ->Iterations(bench::kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

/// Standing still: slow motion, every voice's pitch moving with the scale.
void BM_AudioFrameStill(benchmark::State& state) { RunAudio(state, false); }
BENCHMARK(BM_AudioFrameStill)
    ->ArgNames({"enemies", "bullets"})
    ->Args({20, 100})
    ->Iterations(bench::kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
