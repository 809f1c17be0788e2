#pragma once
/// The autoplay bot's finger: turns what the bot wants this frame (walk with
/// the stick, tap a point, let go) into the pointer presses, moves and
/// releases a person's thumb would make, in reference pixels from the
/// bottom-left. It keeps the gestures honest for the touch rules: a steering
/// touch always moves inside the walking zone (so its release fires nothing),
/// a tap is a press and a release on the next frame at the same point (so it
/// fires), and after a tap the finger stays off the screen for a few frames
/// because the shot reads the pointer two frames after the release.
#include "core/math.h"

class Input;

class AutoplayFinger {
 public:
  /// Where the thumb lands to walk: low in the walking zone, mid-screen.
  static constexpr Vec2 kStickAnchor{540.f, 300.f};
  /// Drag length at full tilt (the ring's radius; a longer drag is cut to 1).
  static constexpr float kStickReach = 150.f;
  /// A steering touch that should not walk stays this far from its press:
  /// it has moved (so it steers) but is inside the stick's dead zone.
  static constexpr float kRestOffset = 4.f;
  /// Frames the finger stays up after a tap's release.
  static constexpr int kTapSettle = 4;

  /// Walk: hold the stick with these axes (each -1..1; x sideways, y forward).
  void Steer(Vec2 axes);
  /// Tap `point` (pressed on the next frame, released on the one after).
  void Tap(Vec2 point);
  /// Let go of the stick (nothing to do when no touch is down).
  void Lift();

  /// Sends this frame's pointer events into `input` (call once per frame,
  /// from the input source, after the wishes of the frame).
  void Frame(Input& input);

  /// Whether a touch is down now (a stick hold or a tap's press).
  bool Down() const { return down_; }
  /// Whether the stick is held.
  bool Steering() const { return down_ && mode_ == Mode::Steer; }
  /// A tap is under way or settling: further wishes wait.
  bool Busy() const { return mode_ == Mode::Tap || settle_ > 0 || pendingTap_; }
  /// Taps made so far.
  long Taps() const { return taps_; }

 private:
  enum class Mode { None, Steer, Tap };
  enum class Wish { None, Steer, Tap, Lift };

  Wish wish_ = Wish::None;
  Vec2 axes_{0};
  Vec2 tapPoint_{0};
  bool pendingTap_ = false;
  bool down_ = false;
  Mode mode_ = Mode::None;
  int settle_ = 0;
  long taps_ = 0;
};
