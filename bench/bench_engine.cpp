// Engine costs that grow with content: cloning templates, stepping routines,
// enlisting renderers and reading world poses.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/renderer.h"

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

// Renderers joining and leaving the render service's list as their nodes are
// shown and hidden: every renderer of a level of `range(0)` props hidden and
// shown again once per iteration.
static void BM_HideAndShowRenderers(benchmark::State& state) {
  Engine e;
  const int n = static_cast<int>(state.range(0));
  Node* props = e.CreateNode("props");
  std::vector<Node*> nodes;
  for (int i = 0; i < n; ++i) {
    nodes.push_back(e.CreateNode("prop", props));
    nodes.back()->AddComponent<MeshRenderer>();
  }
  e.Tick(1.f / 60);
  for (auto _ : state) {
    for (Node* x : nodes) x->SetActive(false);
    for (Node* x : nodes) x->SetActive(true);
  }
  state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(BM_HideAndShowRenderers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

namespace {
/// A walking figure's shape: a root, a 6-bone spine and 4 limbs of 4 bones.
struct Figure {
  Node* root;
  std::vector<Node*> tips;
};
Figure BuildFigure(Engine& e) {
  Figure f{e.CreateNode("figure"), {}};
  Node* spine = f.root;
  for (int i = 0; i < 6; ++i) {
    spine = e.CreateNode("spine", spine);
    spine->SetLocalPosition({0, 0.2f, 0});
  }
  for (int limb = 0; limb < 4; ++limb) {
    Node* bone = spine;
    for (int i = 0; i < 4; ++i) {
      bone = e.CreateNode("bone", bone);
      bone->SetLocalPosition({limb < 2 ? 0.1f : -0.1f, -0.2f, 0});
      bone->SetLocalEulerAngles({10.f * i, 5.f * limb, 0});
    }
    f.tips.push_back(bone);
  }
  return f;
}
}  // namespace

// Moving a figure's root many times before anyone reads its bones (an agent,
// a tween and a script all placing it in one frame), then reading the tips.
static void BM_MoveFigureTenTimesReadTips(benchmark::State& state) {
  Engine e;
  Figure f = BuildFigure(e);
  float x = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) f.root->SetLocalPosition({x += 0.01f, 0, 0});
    for (Node* t : f.tips) benchmark::DoNotOptimize(t->TransformPoint({0, 0, 0.1f}));
  }
}
BENCHMARK(BM_MoveFigureTenTimesReadTips)->Unit(benchmark::kNanosecond);

// Reading a bone of a figure that did not move: aim and sight read the same
// poses many times a frame.
static void BM_TransformPointOfAStillBone(benchmark::State& state) {
  Engine e;
  Figure f = BuildFigure(e);
  Node* tip = f.tips[0];
  Vec3 p(0, 0, 0.1f);
  for (auto _ : state) {
    p = tip->TransformPoint(p) * 1e-3f;
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_TransformPointOfAStillBone)->Unit(benchmark::kNanosecond);
