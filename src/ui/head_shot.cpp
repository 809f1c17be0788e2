/*
 * Waits, then fades the text and the icon together. The end of the icon's fade is what destroys
 * the node.
 */
#include "ui/head_shot.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"

STILLSHOT_COMPONENT(HeadShot);

namespace {
constexpr float kHold = 1.f;
constexpr float kFade = 1.5f;

// Returns the tween so that the caller can chain a completion step.
Tween FadeAlpha(UiGraphic* g, float duration) {
  return Tweens::Get()
      .Fade(
          g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, 0.f, duration)
      .SetRealTime();
}
}  // namespace

void HeadShot::Reflect(Fields& f) {
  f("text", text);
  f("icon", icon);
}

void HeadShot::OnStart() {
  // Linked to this script, so the call does not outlive the object its lambda points to.
  Tweens::Get()
      .DelayedCall(
          kHold, [this] { FadeOut(); }, this)
      .SetRealTime();
}

void HeadShot::FadeOut() {
  if (Text* t = text.get()) FadeAlpha(t, kFade);
  if (Image* i = icon.get()) {
    Ref<Node> self = nodeRef();
    FadeAlpha(i, kFade).OnComplete([self] {
      if (Node* n = self.get()) Engine::Current().Destroy(n);
    });
  }
}
