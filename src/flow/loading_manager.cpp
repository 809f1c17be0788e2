/*
 * Runs the loading bar as a routine that advances once per frame, then loads the following scene.
 */
#include "flow/loading_manager.h"

#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(LoadingManager);

void LoadingManager::Reflect(Fields& f) {
  f("loadingSlider", loadingSlider);
  f("controlTime", controlTime);
}

void LoadingManager::OnStart() { StartRoutine(Load()); }

Routine LoadingManager::Load() {
  float t = 0;
  while (t < 1) {
    if (readinessQuery ? readinessQuery() : Analytics::Get().IsReady()) t = 1;
    // With controlTime 5, a 0.02 second frame adds 0.004; readiness jumps to the end, yet the bar
    // is still updated.
    t += GameTime().deltaTime / controlTime;
    if (Slider* s = loadingSlider.get()) s->SetValue(t);
    co_await NextFrame{};
  }
  Engine& e = Engine::Current();
  e.LoadScene(e.ActiveSceneIndex() + 1);
}
