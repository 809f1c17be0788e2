#pragma once
/// The player's locomotion: walks the character under the on-screen stick
/// in the main camera's frame, tells time control every frame whether the
/// character moved (standing still is what slows time), blends the walk
/// animation, and rolls the current camera a few degrees while the stick is
/// pushed sideways.
#include "control/movement.h"
#include "control/movement_controller.h"
#include "core/math.h"
#include "core/ref.h"
#include "platform/anim/animator.h"
#include "platform/engine/fields.h"
#include "platform/physics/character_controller.h"

class MoveJoystick : public Movement {
 public:
  /// The animator float that blends idle into the run.
  static constexpr const char* kSpeedParameter = "speed";

  /// Source of the two axes.
  Ref<MovementController> joystick;
  /// Last world-space movement direction, before speed.
  Vec3 direction{0};
  /// Walking speed at full stick, units per second.
  float startSpeed = 5;
  /// Bounds of `currentSpeed` and of the animation blend.
  float minSpeed = 0;
  float maxSpeed = 5;
  /// Interpolation rate of `Turn`, per second.
  float turnSpeed = 10;
  /// Bound of the camera roll target, degrees.
  float maxAngleLimit = 3;
  /// Roll target change per frame at full sideways stick, degrees.
  float deltaAngle = 0.4f;
  /// Roll rate while the stick is pushed sideways, per second of real time.
  float lerpNormal = 3;
  /// Roll rate back to level while the stick is centred sideways.
  float lerpSlow = 5;
  /// The current camera roll target, degrees; it is kept when the stick
  /// recentres, so the next push continues from it.
  float targetAngle = 0;

  void Reflect(Fields& f) override;
  /// Finds the controller and the animator; the speed starts at `startSpeed`.
  void OnStart() override;
  void OnFrame() override;

  /// One step of walking: controller move, measured speed, animation blend.
  void Move() override;
  /// Rolls the current camera with the sideways stick.
  void TurnCamera();
  /// Turns the character toward the stick's direction (for authored events;
  /// in play the aim guide sets the facing).
  void Turn();

  /// The measured speed, kept within [minSpeed, maxSpeed].
  float CurrentSpeed() const { return currentSpeed; }
  void SetCurrentSpeed(float value);
  /// The measured speed as 0..1 of the [minSpeed, maxSpeed] range (0 when
  /// the range is empty).
  float NormalizeValue() const;

 private:
  /// Rolls the current camera toward `value` degrees the shorter way, on
  /// real time so the roll keeps its pace in slow motion.
  void LerpCam(float value, float lerpPower);

  Ref<Animator> animator;
  Ref<CharacterController> controller;
  float currentSpeed = 0;
};
