/*
 * Runs an enemy's shooting stance. Entering caches the player, mover and weapon hand that later
 * calls use. Each update turns first, then picks by distance between firing and switching state.
 */
#include "ai/enemy_attack_state.h"

#include "ai/ai_common.h"
#include "ai/enemy_attack.h"
#include "ai/move_ai.h"
#include "ai/state_manager.h"

void EnemyAttackState::EnterState(StateManager& enemy) {
  isActive = true;
  player = enemy.TargetPlayer();
  moveAI = Ref<MoveAI>(enemy.GetComponent<MoveAI>());
  enemyAttack = Ref<EnemyAttack>(enemy.GetComponent<EnemyAttack>());
  if (MoveAI* mover = moveAI.get()) {
    mover->SetSpeed(enemy.chaseSpeed);
    // Chase and patrol set this back to true when they next send the enemy somewhere.
    mover->CanMove = false;
  }
  ai::SetOutline(enemy.node(), true);
}

void EnemyAttackState::TurnToPlayer(Node* self) const {
  Player* p = player.get();
  if (!p) return;
  Vec3 to = p->node()->Position();
  Vec3 from = self->Position();
  // Dropping both heights keeps the enemy upright when the player stands higher or lower.
  to.y = 0;
  from.y = 0;
  Quat look = math::LookRotation(to - from, math::Up());
  // A 0.02 s update covers 2% of the angle left, so the turn slows as it closes.
  self->SetRotation(glm::slerp(self->Rotation(), look, math::Clamp01(ai::UpdateDeltaTime())));
}

void EnemyAttackState::UpdateState(StateManager& enemy) {
  TurnToPlayer(enemy.node());
  float d = ai::DistanceBetween(enemy.node(), player.get());
  EnemyAttack* hand = enemyAttack.get();
  if (d <= enemy.attackRange) {
    if (hand) {
      hand->Attack();
      hand->SetWeight(1, true);
    }
  } else if (d <= enemy.chaseRange) {
    enemy.SwitchState(enemy.enemyChaseState);
    if (hand) hand->SetWeight(0, true);
  } else {
    enemy.SwitchState(enemy.enemyPatrolState);
    if (hand) hand->SetWeight(0, true);
  }
}

void EnemyAttackState::ExitState(StateManager& enemy) {
  isActive = false;
  // Set at once, since this state's updates no longer run to ease it down.
  if (EnemyAttack* hand = enemyAttack.get()) hand->SetWeight(0, false);
  ai::SetOutline(enemy.node(), false);
}
