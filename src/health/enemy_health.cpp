/*
 * Routes damage to the enemy's bar, its brain and its death. Die runs inside ChangeHealth when the
 * value reaches the minimum, so TakeDamage tests the flag twice: a killing hit reports OnKilled
 * and never OnHit.
 */
#include "health/enemy_health.h"

#include "health/enemy_brain.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(EnemyHealth);

void EnemyHealth::Reflect(Fields& f) {
  ReflectDamageable(f);
  f("headExploder", headExploder);
}

void EnemyHealth::OnStart() { StartHealth(); }

void EnemyHealth::TakeDamage(float damage) {
  if (IsDead()) return;
  ShowSlider(true);
  ChangeHealth(-damage);  // the lethal hit dies in here
  if (IsDead()) return;
  if (IEnemyBrain* brain = BrainOf(node())) brain->OnHit();
}

void EnemyHealth::Die() {
  if (IsDead()) return;
  SetIsDead(true);
  if (IEnemyBrain* brain = BrainOf(node())) brain->OnKilled();
  ShowSlider(false);
}

void EnemyHealth::HeadExplode() {
  if (HeadExploder* head = headExploder.get()) head->ExplodeHead();
}
