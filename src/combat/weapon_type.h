#pragma once
/// Weapons: a script on a gun model that turns "attack this point" into
/// bullets, then refuses further attacks until its cooldown (game time) has
/// run out. The player and the enemies use the same weapon classes; callers
/// only choose the aim point and may ask as often as they like.
#include <cstdint>

#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class GunRecoil;

/// Kinds of weapon; only Pistol and Shotgun have a weapon class, the others
/// are kinds that authored data may name.
enum class WeaponTypeEnum : std::int32_t {
  None = 0,
  Magnum = 1,
  Uzi = 2,
  Shotgun = 3,
  RPG = 4,
  Laser = 5,
  Grenade = 6,
  Sniper = 7,
  Minigun = 8,
  Riffle = 9,
  AK47 = 10,
  Pistol = 11,
};
STILLSHOT_ENUM(WeaponTypeEnum, "None", "Magnum", "Uzi", "Shotgun", "RPG", "Laser", "Grenade", "Sniper", "Minigun",
               "Riffle", "AK47", "Pistol")

class WeaponType : public Script {
 public:
  /// Which kind this is; owners pick their weapon by it.
  WeaponTypeEnum Type = WeaponTypeEnum::None;
  /// Seconds of game time of the cooldown after each attack, and of the
  /// lock-out after the weapon first becomes active.
  float timeBetweenAttack = 2;
  /// Kicks the gun on every shot fired.
  Ref<GunRecoil> gunRecoil;

  void Reflect(Fields& f) override;
  /// The lock-out: no shot in the first `timeBetweenAttack` seconds.
  void OnStart() override;
  /// Back from a deactivation that cut its cooldown short: the cooldown runs
  /// again from the start (else the weapon would never be ready again).
  void OnEnable() override;

  /// Fires at `target` when the cooldown allows, else does nothing; the
  /// caller cannot tell which. A second call in the same frame is refused.
  void Attack(Vec3 target);
  /// Whether the next Attack would fire.
  bool CanAttack() const { return canAttackable; }

 protected:
  /// The concrete weapon's shot.
  virtual void IntilizeAttack(Vec3 target) = 0;

 private:
  Routine AttackDelay();

  bool canAttackable = false;
};
