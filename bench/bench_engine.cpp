// Engine costs that grow with content: cloning templates and stepping routines.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace {
struct BenchScript : Component {
  float speed = 1;
  SceneNode target;
  std::vector<SceneNode> points;
  void Reflect(Fields& f) override {
    f("speed", speed);
    f("target", target);
    f("points", points);
  }
};
STILLSHOT_COMPONENT(BenchScript);

struct Looper : Component {
  void OnStart() override {
    StartRoutine([]() -> Routine {
      for (;;) co_await NextFrame{};
    }());
  }
};
STILLSHOT_COMPONENT(Looper);

// A 50-node tree with 10 scripts whose references point inside it.
Node* BuildTemplate(Engine& e) {
  Node* root = e.CreateNode("root");
  std::vector<Node*> nodes{root};
  for (int i = 1; i < 50; ++i) nodes.push_back(e.CreateNode("n" + std::to_string(i), nodes[(i - 1) / 3]));
  for (int i = 0; i < 10; ++i) {
    auto* s = nodes[i * 5]->AddComponent<BenchScript>();
    s->target = SceneNode(nodes[(i * 7) % 50]);
    s->points = {SceneNode(nodes[1]), SceneNode(nodes[2]), SceneNode(nodes[3])};
  }
  root->SetActive(false);
  return root;
}
}  // namespace

static void BM_Clone50NodeTemplateWith10Scripts(benchmark::State& state) {
  Engine e;
  Node* tmpl = BuildTemplate(e);
  for (auto _ : state) {
    Node* copy = e.Instantiate(tmpl);
    benchmark::DoNotOptimize(copy);
    e.DestroyImmediate(copy);
    state.PauseTiming();
    e.Tick(0);  // releases the copy
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Clone50NodeTemplateWith10Scripts)->Unit(benchmark::kMicrosecond);

static void BM_Step1000RoutinesOneFrame(benchmark::State& state) {
  Engine e;
  for (int i = 0; i < 1000; ++i) e.CreateNode("r")->AddComponent<Looper>();
  e.Tick(1.f / 60);
  for (auto _ : state) e.Tick(1.f / 60);
}
BENCHMARK(BM_Step1000RoutinesOneFrame)->Unit(benchmark::kMicrosecond);
