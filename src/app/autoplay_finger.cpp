/*
 * Turns wishes into pointer events, at most one per frame. Steer, Tap and Lift only record a wish,
 * the last one winning, and Frame consumes it, so longer gestures are spread over several calls by
 * the mode, the pending tap and the settle counter.
 */
#include "app/autoplay_finger.h"

#include <cmath>

#include "platform/input/input.h"

void AutoplayFinger::Steer(Vec2 axes) {
  wish_ = Wish::Steer;
  axes_ = axes;
}

void AutoplayFinger::Tap(Vec2 point) {
  wish_ = Wish::Tap;
  tapPoint_ = point;
}

void AutoplayFinger::Lift() { wish_ = Wish::Lift; }

void AutoplayFinger::Frame(Input& input) {
  Wish wish = wish_;
  // Cleared every frame, even while settling, so a wish made then is dropped. With no new wish a
  // held stick stays where it is.
  wish_ = Wish::None;
  if (settle_ > 0) {
    --settle_;
    return;
  }
  if (mode_ == Mode::Tap && down_) {
    input.Release();
    down_ = false;
    mode_ = Mode::None;
    settle_ = kTapSettle;
    ++taps_;
    return;
  }
  // A tap that had to release the stick first outranks whatever was wished since.
  if (pendingTap_) wish = Wish::Tap;

  switch (wish) {
    case Wish::None:
      break;
    case Wish::Steer: {
      if (!down_) {
        input.Press(kStickAnchor);
        down_ = true;
        mode_ = Mode::Steer;
        break;
      }
      if (mode_ != Mode::Steer) break;
      float len = std::hypot(axes_.x, axes_.y);
      Vec2 offset = axes_ * kStickReach;
      // Axes of length 0.02 would give 3 pixels, so they are pushed out to 4; zero axes have no
      // direction and use straight up.
      if (len * kStickReach < kRestOffset) {
        // Still steering, not walking: the touch has moved, within the dead zone.
        offset = len > 0 ? axes_ / len * kRestOffset : Vec2(0, kRestOffset);
      } else if (len > 1) {
        offset = axes_ / len * kStickReach;
      }
      input.Move(kStickAnchor + offset);
      break;
    }
    case Wish::Tap:
      if (down_) {
        // Let the stick go first: a steering touch's release fires nothing,
        // and the tap needs a touch of its own.
        input.Release();
        down_ = false;
        mode_ = Mode::None;
        pendingTap_ = true;
        break;
      }
      input.Press(tapPoint_);
      down_ = true;
      mode_ = Mode::Tap;
      pendingTap_ = false;
      break;
    case Wish::Lift:
      if (down_) input.Release();
      down_ = false;
      mode_ = Mode::None;
      break;
  }
}
