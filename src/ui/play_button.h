#pragma once
/// The button that starts play from the menu. It breathes (an endless, slow
/// scale pulse) to draw the thumb; one tap starts the game and hides it.
#include "platform/engine/fields.h"
#include "platform/tween/ease.h"
#include "platform/ui/button.h"
#include "ui/panel.h"

class PlayButton : public Panel {
 public:
  /// Uniform scale the pulse reaches.
  float scale = 1.2f;
  /// Seconds of one pulse leg.
  float duration = 1;
  /// -1 is endless.
  int loopCount = -1;
  LoopType loopType = LoopType::Yoyo;
  Ease ease = Ease::InOutSine;
  /// The button on the same node, taken before the first frame.
  Ref<Button> button;

  void Reflect(Fields& f) override;
  void OnStart() override;

  /// The breathing pulse.
  void Animate();
  /// A short pop, for authored controls and animations.
  void ClickAnimation();
};
