/*
 * Starts two endless tweens on the clock model and later kills both together through their shared
 * target.
 */
#include "control/time_upgrade.h"

#include "platform/audio/audio.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"

STILLSHOT_COMPONENT(TimeUpgrade);

namespace {
constexpr float kBobHeight = 0.25f;
}

void TimeUpgrade::OnStart() {
  Node* c = clock.get();
  if (!c) return;
  Tweens& tw = Tweens::Get();
  tw.MoveYBy(c, kBobHeight, moveSpeed).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  // Linear easing keeps the spin even, with no slowing at the end of each turn.
  tw.LocalEulerTo(c, Vec3(0, 360, 0), rotateSpeed).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
}

void TimeUpgrade::KillTween() {
  Audio::PlayAt(pickupSound, node()->Position());
  if (Node* c = clock.get()) Tweens::Get().Kill(c, false);
}
