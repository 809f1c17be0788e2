#pragma once
/// Turns the player's taps into shots of the player's weapon. Manual mode: the
/// arms swing toward the tapped point, two frames later the weapon fires at
/// whatever the finger points at and the crosshair flashes there. Automatic
/// mode: the character picks the nearest visible enemy in front of it and
/// fires a little above it, at most once every 0.75 s of real time. Every
/// shot first runs the game at full speed for a moment.
#include <vector>

#include "combat/weapon_type.h"
#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"
#include "platform/render/camera.h"

class Crosshair;
class MovementController;

class PlayerAttack : public Script {
 public:
  /// Length of the manual aim ray, and the distance of its fallback point.
  static constexpr float kAimRayLength = 100.f;
  static constexpr float kAimFallback = 50.f;
  /// Real seconds between automatic tries.
  static constexpr float kAttackLock = 0.75f;
  /// The automatic view cone (half-angle, degrees) and range.
  static constexpr float kAutoAngle = 45.f;
  static constexpr float kAutoDistance = 20.f;
  /// Automatic aim: this high above the enemy's node, within this spread.
  static constexpr float kAimHeight = 1.4f;
  static constexpr float kAimSpread = 0.3f;

  /// The weapons mounted on the player.
  std::vector<Ref<WeaponType>> weaponTypes;
  /// What the manual aim ray can hit.
  LayerMask targetsLayerMask;
  /// Which mounted weapon to use.
  WeaponTypeEnum currentWeaponType = WeaponTypeEnum::None;
  Ref<Crosshair> crosshair;
  /// Source of the fire taps.
  Ref<MovementController> movementController;
  /// Aim targets of the arms, moved to the aim point.
  std::vector<SceneNode> armTargets;
  /// Rest point of the arm targets when automatic mode finds no enemy.
  SceneNode targetTransform;

  void Reflect(Fields& f) override;
  void OnStart() override;
  void OnFrame() override;

  /// A manual shot, during play and in manual mode only.
  void Attack();

  bool IsAutomatic() const { return isAutomatic; }
  void SetIsAutomatic(bool on) { isAutomatic = on; }
  WeaponType* CurrentWeapon() const { return currentWeapon.get(); }
  void SetCurrentWeapon(WeaponType* w) { currentWeapon = Ref<WeaponType>(w); }
  /// Whether automatic mode may start a try (the lock is open).
  bool IsAttackable() const { return isAttackable; }

 private:
  void AttackSelector();
  void AutomaticAttack();
  /// The point under the finger: the aim ray's hit, or 50 units along it.
  Vec3 GetTargetPos();
  CameraRay PointerRay();
  void MoveArms(Vec3 to);
  Routine Wait();
  Routine ManualShot();
  Routine AutomaticShot();

  bool isAutomatic = false;
  bool isAttackable = false;
  Ref<WeaponType> currentWeapon;
};
