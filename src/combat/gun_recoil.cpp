/*
 * Animates a gun's kick as one routine that poses the pivot and pushes the hand once a frame.
 * OnStart must have stored the rest pose first, since each tilt is built on it and the end of the
 * kick returns to it. A new shot stops the running routine, so two kicks never write together.
 */
#include "combat/gun_recoil.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(GunRecoil);

void GunRecoil::Reflect(Fields& f) {
  f("gunPivot", gunPivot);
  f("recoilAngleCurve", recoilAngleCurve);
  f("recoilPositionCurve", recoilPositionCurve);
  f("recoilDuration", recoilDuration);
  f("recoilAngle", recoilAngle);
  f("recoilAmount", recoilAmount);
  f("handDirection", handDirection);
}

void GunRecoil::OnStart() {
  if (Node* pivot = gunPivot.get()) initialRotation = pivot->LocalRotation();
  if (HandDirection* hand = handDirection.get()) initialDistance = hand->distance;
}

void GunRecoil::ApplyRecoil() {
  if (running_) StopRoutine(running_);
  running_ = StartRoutine(Recoil());
}

// The handle alone is not enough: a deactivated node ends its routines without clearing it.
bool GunRecoil::IsRecoiling() const { return running_ && RunningRoutines() > 0; }

Routine GunRecoil::Recoil() {
  float t = 0;
  for (;;) {
    // Time advances before the curves are read: with 0.04 s frames and a 0.1 s duration the poses
    // are at t = 0.4, 0.8 and 1.2.
    t += GameTime().unscaledDeltaTime / recoilDuration;
    float a = recoilAngleCurve.Evaluate(t);
    float p = recoilPositionCurve.Evaluate(t);
    if (Node* pivot = gunPivot.get()) pivot->SetLocalRotation(initialRotation * math::FromEuler(recoilAngle * a));
    // Adds up frame by frame; the snap-back removes whatever it came to.
    if (HandDirection* hand = handDirection.get()) hand->distance += p * recoilAmount;
    co_await NextFrame{};
    // Negated so that a NaN t, from a zero duration in a zero-length frame, also ends the loop.
    if (!(t < 1)) break;
  }
  if (Node* pivot = gunPivot.get()) pivot->SetLocalRotation(initialRotation);
  if (HandDirection* hand = handDirection.get()) hand->distance = initialDistance;
  running_ = {};
}
