/*
 * Wires the tap to the start of the game and then to hiding the button, and sets the breathing
 * pulse going once at start.
 */
#include "ui/play_button.h"

#include "flow/game_manager.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"
#include "platform/ui/actions.h"

STILLSHOT_COMPONENT(PlayButton);
STILLSHOT_UI_ACTION(PlayButton, ClickAnimation);

void PlayButton::Reflect(Fields& f) {
  f("scale", scale);
  f("duration", duration);
  f("loopCount", loopCount);
  f("loopType", loopType);
  f("ease", ease);
  f("button", button);
}

void PlayButton::OnStart() {
  button = GetComponent<Button>();
  if (Button* b = button.get()) {
    // Start first, hide second: the game is running before the button goes.
    b->AddListener([] { GameManager::Instance()->StartGame(); });
    b->AddListener([self = Ref<PlayButton>(this)] {
      if (self) self->Hide();
    });
  }
  Animate();
}

void PlayButton::Animate() {
  // With the defaults it grows to 1.2 in one second and shrinks back in the next, without end.
  Tweens::Get().ScaleTo(node(), Vec3(scale), duration).SetEase(ease).SetLoops(loopCount, loopType);
}

void PlayButton::ClickAnimation() {
  Tweens& tw = Tweens::Get();
  // Stops the breathing so that two tweens do not fight over the scale. The pop runs 0.2 seconds
  // out and 0.2 back; breathing is not restarted here.
  tw.Kill(node(), false);
  tw.ScaleTo(node(), Vec3(1.1f), 0.2f).SetEase(Ease::InOutSine).SetLoops(2, LoopType::Yoyo);
}
