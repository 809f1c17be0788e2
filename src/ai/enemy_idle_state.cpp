/*
 * Caches the player on entry and leaves on the first update, choosing by distance alone.
 */
#include "ai/enemy_idle_state.h"

#include "ai/ai_common.h"
#include "ai/state_manager.h"
#include "combat/enemy.h"

void EnemyIdleState::EnterState(StateManager& enemy) {
  isActive = true;
  player = enemy.TargetPlayer();
}

void EnemyIdleState::UpdateState(StateManager& enemy) {
  float d = ai::DistanceBetween(enemy.node(), player.get());
  // The shorter range is tested first; a player within both ranges means attack, not chase.
  if (d <= enemy.attackRange)
    enemy.SwitchState(enemy.enemyAttackState);
  else if (d <= enemy.chaseRange)
    enemy.SwitchState(enemy.enemyChaseState);
  else
    enemy.SwitchState(enemy.enemyPatrolState);
}

void EnemyIdleState::ExitState(StateManager&) { isActive = false; }
