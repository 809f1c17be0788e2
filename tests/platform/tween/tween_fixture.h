#pragma once
/// Shared pieces of the tween tests: the engine's tween library on a headless
/// engine at 1/60 s, and a component that carries an alpha the way a UI image
/// or text would.
#include "platform/engine/engine.h"
#include "platform/tween/tweens.h"
#include "support/scene_test.h"

/// Stands in for a UI element whose alpha is faded.
struct AlphaCarrier : Component {
  float alpha = 1;
  int writes = 0;
  void SetAlpha(float a) {
    alpha = a;
    ++writes;
  }
};

class TweenTest : public SceneTest {
 protected:
  Tweens& tw() { return Tweens::Get(); }
  /// Frames of kFrame real seconds that make `seconds` on a clock (game time
  /// follows the current time scale).
  int FramesFor(float seconds, bool realTime) {
    float perFrame = realTime ? kFrame : kFrame * engine().time().timeScale;
    return static_cast<int>(seconds / perFrame + 0.5f);
  }
};
