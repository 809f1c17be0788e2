// Interface costs paid every frame: the layout pass, a hit test at the
// pointer, and building the draw list, on a screen the size of the game's
// (four panels, forty labelled buttons, a few bars).
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

Node* Rect(Engine& e, const std::string& name, Node* parent, Vec2 pos, Vec2 size) {
  Node* n = e.CreateNode(name, parent);
  auto* r = n->AddComponent<UiRect>();
  r->sizeDelta = size;
  r->SetAnchoredPosition(pos);
  return n;
}

void BuildScreen(Engine& e) {
  Node* canvas = e.CreateNode("Canvas");
  canvas->AddComponent<Canvas>();
  for (int p = 0; p < 4; ++p) {
    Node* panel = Rect(e, "panel" + std::to_string(p), canvas, {0, 0}, {1080, 1920});
    panel->AddComponent<Image>()->color = Rgba(0, 0, 0, 0.2f);
    for (int b = 0; b < 10; ++b) {
      Node* btn = Rect(e, "button", panel, {-300 + 200.f * (b % 4), 800 - 150.f * b}, {180, 120});
      auto* img = btn->AddComponent<Image>();
      img->sprite = "roundedRect";
      img->type = ImageType::Sliced;
      btn->AddComponent<Button>();
      Node* label = Rect(e, "label", btn, {0, 0}, {180, 120});
      label->AddComponent<Text>()->text = "LEVEL " + std::to_string(b);
    }
    Node* bar = Rect(e, "bar", panel, {0, -700}, {600, 40});
    Node* fill = Rect(e, "fill", bar, {0, 0}, {600, 40});
    fill->AddComponent<Image>();
    bar->AddComponent<Slider>()->fillRect = SceneNode(fill);
  }
}

void BM_UiLayout(benchmark::State& state) {
  Engine e;
  BuildScreen(e);
  UiSystem& ui = UiSystem::Get();
  for (auto _ : state) ui.UpdateLayout();
}
BENCHMARK(BM_UiLayout);

void BM_UiHitTest(benchmark::State& state) {
  Engine e;
  BuildScreen(e);
  UiSystem& ui = UiSystem::Get();
  for (auto _ : state) benchmark::DoNotOptimize(ui.HitTest({440, 1760}));
}
BENCHMARK(BM_UiHitTest);

void BM_UiDrawList(benchmark::State& state) {
  Engine e;
  BuildScreen(e);
  BuildUiDrawList(e);  // glyphs baked once, as after the first frame
  for (auto _ : state) benchmark::DoNotOptimize(BuildUiDrawList(e));
}
BENCHMARK(BM_UiDrawList);

}  // namespace
