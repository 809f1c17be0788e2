#pragma once
/// The game's on-screen joystick: one thumb either steers or fires, and this
/// control tells which. A touch steers once it moves, or is held longer than
/// `holdTime`, while the finger is in the walking zone (below pixel row 645);
/// a touch that ends without ever having steered raises `OnFired`, unless it
/// went down on a button (a tap on a button is for the button). The ring
/// shows only while a touch steers.
#include "core/event.h"
#include "core/math.h"
#include "platform/engine/fields.h"
#include "platform/joystick/floating_joystick.h"

class MovementController : public FloatingJoystick {
 public:
  /// Pixel row (from the bottom of the screen) below which a touch may steer.
  static constexpr float kWalkZoneTop = 645.f;

  /// Raised once per touch that ends without having steered.
  Event OnFired{"OnFired"};
  /// Seconds of real time after which a still press in the walking zone steers.
  float holdTime = 0.5f;

  void Reflect(Fields& f) override;
  void OnStart() override;
  void OnFrame() override;

  /// Whether the current touch steers.
  bool UseJoystick() const { return useJoystick; }
  /// Stores the flag and shows or hides the ring to match, every time.
  void SetUseJoystick(bool value);

 private:
  bool useJoystick = false;
  /// Real time since the current press; stops growing once past `holdTime`.
  float elapsed = 0;
  /// Where the current press went down (pixels; z is 0).
  Vec3 startPos{0};
  /// The current press went down on a UI button.
  bool pressOnButton = false;
};
