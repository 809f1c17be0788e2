/*
 * Aims and fires for one enemy. OnStart resolves the weapon and the player, which OnFrame and
 * Attack then use; until it has run, both do nothing. The AI states decide when to call Attack and
 * SetWeight.
 */
#include "ai/enemy_attack.h"

#include "ai/ai_common.h"
#include "combat/enemy.h"
#include "health/enemy_health.h"
#include "health/player_health.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(EnemyAttack);

void EnemyAttack::Reflect(Fields& f) {
  f("weaponTypes", weaponTypes);
  f("targetsLayerMask", targetsLayerMask);
  f("currentWeaponType", currentWeaponType);
  f("armTargets", armTargets);
  f("target", target);
  f("weaponRig", weaponRig);
}

void EnemyAttack::OnStart() {
  currentWeapon.reset();
  // The first match wins; without one the weapon stays empty and Attack returns early.
  for (const Ref<WeaponType>& w : weaponTypes)
    if (WeaponType* weapon = w.get(); weapon && weapon->Type == currentWeaponType) {
      currentWeapon = w;
      break;
    }
  if (Enemy* enemy = GetComponent<Enemy>()) player = enemy->targetPlayer;
}

void EnemyAttack::OnFrame() {
  if (!ai::Playing()) return;
  Node* aim = target.get();
  Player* p = player.get();
  if (aim && p) aim->SetPosition(p->node()->Position() + Vec3(0, kTargetHeight, 0));
}

void EnemyAttack::Attack() {
  if (EnemyHealth* self = GetComponent<EnemyHealth>(); self && self->IsDead()) return;
  Player* p = player.get();
  if (!p) return;
  if (PlayerHealth* victim = p->GetComponent<PlayerHealth>(); victim && victim->IsDead()) return;
  WeaponType* weapon = currentWeapon.get();
  if (!weapon) return;
  // With the player's feet at height 0, shots aim between 1.05 and 1.85.
  Vec3 aim = p->node()->Position() + Vec3(0, kAimHeight, 0) + Random::InsideUnitSphere() * kSpread;
  weapon->Attack(aim);
}

void EnemyAttack::SetWeight(float weight, bool isLerped) {
  AimRig* rig = weaponRig.get();
  if (!rig) return;
  // From 0 toward 1 at 0.02 s an update, half the gap closes each time: 0.5, then 0.75. Updates of
  // 0.04 s or more land on the target at once.
  if (isLerped) weight = rig->weight + (weight - rig->weight) * math::Clamp01(ai::UpdateDeltaTime() * kWeightRate);
  rig->weight = weight;
}
