/*
 * Rounds the amount into the label, then runs a rise and a fade of equal length side by side. The
 * fade's end destroys the node; without a label a plain delay of the same length does it.
 */
#include "ui/coin_popup.h"

#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"

STILLSHOT_COMPONENT(CoinPopup);

void CoinPopup::Reflect(Fields& f) {
  f("text", text);
  f("rise", rise);
  f("duration", duration);
}

void CoinPopup::Show(float amount) {
  Text* t = text.get();
  if (t) t->SetText("+" + std::to_string(static_cast<long>(std::lround(amount))));
  Tweens& tweens = Tweens::Get();
  tweens.MoveYBy(node(), rise, duration).SetRealTime();
  // Looked up again when the callback runs, so a node that is already gone is skipped.
  Ref<Node> self = nodeRef();
  auto gone = [self] {
    if (Node* n = self.get()) Engine::Current().Destroy(n);
  };
  if (!t) {
    tweens.DelayedCall(duration, gone, this).SetRealTime();
    return;
  }
  tweens.Fade(
            t, [t] { return t->color.a; }, [t](float a) { t->color.a = a; }, 0.f, duration)
      .SetRealTime()
      .OnComplete(gone);
}
