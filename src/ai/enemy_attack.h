#pragma once
/// The enemy's weapon hand: keeps the aim rig's target on the player, fires
/// the mounted weapon of the authored kind at the player with a little
/// spread, and blends the aiming pose in and out.
#include <vector>

#include "combat/weapon_type.h"
#include "control/player.h"
#include "core/ref.h"
#include "platform/anim/aim_rig.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class EnemyAttack : public Script {
 public:
  /// The rig target sits this far above the player's feet.
  static constexpr float kTargetHeight = 0.75f;
  /// Shots aim this far above the player's feet...
  static constexpr float kAimHeight = 1.45f;
  /// ...at a random point within this radius of it.
  static constexpr float kSpread = 0.4f;
  /// Rate of the lerped aim-rig blend, per second of game time.
  static constexpr float kWeightRate = 25;

  void Reflect(Fields& f) override;
  /// Picks the mounted weapon of `currentWeaponType` and takes the player
  /// from the `Enemy` script beside this one.
  void OnStart() override;
  /// While in play, keeps the aim target on the player.
  void OnFrame() override;

  /// Fires at the player when the weapon's cooldown allows; nothing when
  /// this enemy or the player is dead or there is no weapon.
  void Attack();
  /// Sets the aim rig's weight, eased toward `weight` when `isLerped`.
  void SetWeight(float weight, bool isLerped);

  WeaponType* CurrentWeapon() const { return currentWeapon.get(); }
  void SetCurrentWeapon(WeaponType* weapon) { currentWeapon = Ref<WeaponType>(weapon); }
  AimRig* WeaponRig() const { return weaponRig.get(); }

 private:
  std::vector<Ref<WeaponType>> weaponTypes;
  /// Authored with the enemy; the logic does not read it.
  LayerMask targetsLayerMask;
  WeaponTypeEnum currentWeaponType = WeaponTypeEnum::None;
  /// Authored with the enemy; the logic does not read it.
  std::vector<SceneNode> armTargets;
  /// The node the aim rig follows.
  SceneNode target;
  Ref<AimRig> weaponRig;
  Ref<Player> player;
  Ref<WeaponType> currentWeapon;
};
