#pragma once
/// Makes a shot visible on the gun: for `recoilDuration` seconds of real time
/// the pivot tilts by an angle shaped by one curve and the hand is pushed
/// along its aim line by an amount shaped by another, then both snap back.
/// Real time, so the kick plays at full speed in slow motion.
#include "control/hand_direction.h"
#include "core/math.h"
#include "core/ref.h"
#include "platform/anim/animation_curve.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class GunRecoil : public Script {
 public:
  /// The node that tilts.
  SceneNode gunPivot;
  /// Angle factor over normalised time (0 the shot, 1 the end).
  AnimationCurve recoilAngleCurve;
  /// Hand-distance factor over normalised time.
  AnimationCurve recoilPositionCurve;
  /// Seconds of real time.
  float recoilDuration = 0.1f;
  /// The tilt at curve value 1, Euler degrees in the pivot's own frame.
  Vec3 recoilAngle{10, 0, 0};
  /// Hand-distance change per frame at curve value 1.
  float recoilAmount = 0.2f;
  /// Holds the hand; the recoil only writes its distance.
  Ref<HandDirection> handDirection;

  void Reflect(Fields& f) override;
  /// Takes the rest pose: the pivot's local rotation and the hand distance.
  void OnStart() override;

  /// (Re)starts the kick. A kick still running is dropped where it stands:
  /// the tilt starts over while the hand keeps the distance it reached, and
  /// the end of the new kick restores both rest values.
  void ApplyRecoil();
  bool IsRecoiling() const;

 private:
  Routine Recoil();

  Quat initialRotation{1, 0, 0, 0};
  float initialDistance = 0;
  RoutineHandle running_;
};
