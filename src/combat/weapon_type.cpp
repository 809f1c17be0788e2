/*
 * One flag, canAttackable, gates every attack. AttackDelay closes it and opens it again after the
 * cooldown; OnStart, OnEnable and each accepted attack start that routine.
 */
#include "combat/weapon_type.h"

#include "combat/gun_recoil.h"
#include "platform/engine/registry.h"

STILLSHOT_ABSTRACT(WeaponType);

void WeaponType::Reflect(Fields& f) {
  f("Type", Type);
  f("timeBetweenAttack", timeBetweenAttack);
  f("gunRecoil", gunRecoil);
}

void WeaponType::OnStart() { StartRoutine(AttackDelay()); }

// HasStarted leaves the first activation to OnStart, and the routine count avoids a second
// cooldown beside a running one.
void WeaponType::OnEnable() {
  // The cooldown is the weapon's only routine, and routines end when the node
  // is deactivated.
  if (HasStarted() && !canAttackable && RunningRoutines() == 0) StartRoutine(AttackDelay());
}

void WeaponType::Attack(Vec3 target) {
  if (!canAttackable) return;
  IntilizeAttack(target);
  StartRoutine(AttackDelay());
  if (GunRecoil* recoil = gunRecoil.get()) recoil->ApplyRecoil();
}

Routine WeaponType::AttackDelay() {
  canAttackable = false;
  co_await Seconds{timeBetweenAttack};
  canAttackable = true;
}
