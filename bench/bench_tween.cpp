// Cost of one Tweens phase with many tweens running on scene nodes.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tweens.h"

namespace {

// 10,000 tweens over 1,000 nodes, mixing the kinds the game runs most: scale
// pulses, bobs, spins, moves, and value fades behind callbacks.
void AdvanceTenThousandTweens(benchmark::State& state) {
  Engine engine;
  Tweens& tw = Tweens::Get();
  const int count = static_cast<int>(state.range(0));
  std::vector<Node*> nodes;
  for (int i = 0; i < count / 10; ++i) nodes.push_back(engine.CreateNode("n"));
  std::vector<float> alphas(count, 1.f);
  for (int i = 0; i < count; ++i) {
    Node* n = nodes[i / 10];
    switch (i % 5) {
      case 0:
        tw.ScaleTo(n, Vec3(1.2f), 1.f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        break;
      case 1:
        tw.MoveYBy(n, 0.25f, 5.f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        break;
      case 2:
        tw.LocalEulerTo(n, {0, 360, 0}, 1.f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
        break;
      case 3:
        tw.MoveTo(n, {float(i), 0, 1}, 3.f).SetLoops(-1, LoopType::Yoyo);
        break;
      case 4: {
        float* a = &alphas[i];
        tw.To([a] { return *a; }, [a](float v) { *a = v; }, 0.f, 1.5f).SetRealTime().SetLoops(-1, LoopType::Yoyo);
        break;
      }
    }
  }
  constexpr float kFrame = 1.f / 60.f;
  tw.Advance(kFrame, kFrame);  // every tween reads its start value here
  for (auto _ : state) tw.Advance(kFrame, kFrame);
  state.counters["tweens"] = static_cast<double>(tw.ActiveCount());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AdvanceTenThousandTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same count of delayed calls, the cheapest kind: the bookkeeping alone.
void AdvanceTenThousandDelayedCalls(benchmark::State& state) {
  Engine engine;
  Tweens& tw = Tweens::Get();
  const int count = static_cast<int>(state.range(0));
  int fired = 0;
  for (int i = 0; i < count; ++i) tw.DelayedCall(1e9f, [&fired] { ++fired; });
  constexpr float kFrame = 1.f / 60.f;
  for (auto _ : state) tw.Advance(kFrame, kFrame);
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AdvanceTenThousandDelayedCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
