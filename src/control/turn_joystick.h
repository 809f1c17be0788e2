#pragma once
/// Turns its own node toward the on-screen joystick's direction at a capped
/// angular speed, whenever asked through `Turn`. In play the character's
/// facing comes from the aim guide; this is for authored events.
#include "control/turnable.h"
#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"
#include "platform/joystick/floating_joystick.h"

class TurnJoystick : public Script, public ITurnable {
 public:
  void Reflect(Fields& f) override { f("speed", speed); }
  /// Takes the first joystick of the scene and its own node.
  void OnStart() override;

  /// Turns toward the stick's direction by at most `Speed` x game frame
  /// time degrees; a centred stick leaves the rotation alone.
  void Turn() override;

  /// Degrees per second of game time.
  float Speed() const { return speed; }
  void SetSpeed(float value) { speed = value; }
  /// The latest stick direction, (H, 0, V).
  Vec3 Direction() const { return direction_; }
  void SetDirection(Vec3 d) { direction_ = d; }

 private:
  Ref<FloatingJoystick> _joystick;
  float speed = 1000;
  SceneNode _transform;
  Vec3 direction_{0};
};
