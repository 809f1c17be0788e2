/*
 * Alternates between drawing a point and walking to it, with isReached choosing the branch. Each
 * update moves first, then checks arrival, then the player's distance, so a switch of state comes
 * last.
 */
#include "ai/enemy_patrol_state.h"

#include "ai/ai_common.h"
#include "ai/move_ai.h"
#include "ai/state_manager.h"
#include "platform/engine/random.h"
#include "platform/nav/navigation.h"

void EnemyPatrolState::EnterState(StateManager& enemy) {
  isActive = true;
  player = enemy.TargetPlayer();
  moveAI = Ref<MoveAI>(enemy.GetComponent<MoveAI>());
  if (MoveAI* mover = moveAI.get()) mover->SetSpeed(enemy.patrolSpeed);
  startPos = enemy.node()->Position();
}

void EnemyPatrolState::UpdateState(StateManager& enemy) {
  Node* self = enemy.node();
  MoveAI* mover = moveAI.get();
  // True at the start, so the first update draws a point and the enemy sets off on a later one.
  if (isReached) {
    Vec3 centre = enemy.patrolInPlace ? startPos : self->Position();
    Vec3 offset = Random::InsideUnitSphere();
    // Flattened, the offset stays level: a radius of 5 gives spots up to 5 away at the centre's
    // height.
    offset.y = 0;
    // A spot off the walkable area is skipped; the next update draws again.
    NavHit hit = Navigation::Get().FindNearestPoint(centre + offset * enemy.patrolRadius, kMeshReach);
    if (hit.found) destination = hit.position;
    if (mover) mover->CanMove = false;
  } else if (mover) {
    mover->CanMove = true;
    mover->SetPosition(destination);
  }
  // Measured against a point just drawn too; one closer than 0.1 counts as reached and is redrawn.
  isReached = math::Distance(self->Position(), destination) < kReachedDistance;

  float d = ai::DistanceBetween(self, player.get());
  if (d <= enemy.attackRange)
    enemy.SwitchState(enemy.enemyAttackState);
  else if (d <= enemy.chaseRange)
    enemy.SwitchState(enemy.enemyChaseState);
}

void EnemyPatrolState::ExitState(StateManager&) { isActive = false; }
