#include "ai/enemy_chase_state.h"

#include <algorithm>

#include "ai/ai_common.h"
#include "ai/move_ai.h"
#include "ai/state_manager.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"

void EnemyChaseState::EnterState(StateManager& enemy) {
  isActive = true;
  player = enemy.TargetPlayer();
  moveAI = Ref<MoveAI>(enemy.GetComponent<MoveAI>());
  if (MoveAI* mover = moveAI.get()) mover->SetSpeed(enemy.chaseSpeed);
  ai::SetOutline(enemy.node(), true);
}

bool EnemyChaseState::SeesPlayer(const StateManager& enemy) const {
  Player* p = player.get();
  if (!p) return false;
  Vec3 from = enemy.node()->Position();
  Vec3 toward = p->node()->Position() - from;
  float distance = math::Length(toward);
  if (distance <= 0) return false;
  // The sweep meets the player, if at all, before it passes the player's
  // position; whatever lies farther cannot change the answer, and testing it
  // costs most in a crowd.
  float reach = std::min(enemy.attackRange, distance + kSightSlack);
  // The sweep starts between the enemy's arms and passes its hands and gun:
  // its own body never blocks its view.
  auto hit = PhysicsWorld::Get().SphereCast(from + Vec3(0, kEyeHeight, 0), kSightRadius, toward, reach,
                                            Layers::DefaultRaycast(), enemy.node());
  return hit && hit->node && hit->node->tag == kPlayerTag;
}

void EnemyChaseState::UpdateState(StateManager& enemy) {
  float d = ai::DistanceBetween(enemy.node(), player.get());
  const float A = enemy.attackRange, C = enemy.chaseRange;
  if (d <= A && SeesPlayer(enemy)) {
    enemy.SwitchState(enemy.enemyAttackState);
    return;
  }
  if ((A < d && d <= C) || isHitted) {
    if (MoveAI* mover = moveAI.get(); mover && player) {
      mover->CanMove = true;
      mover->SetPosition(player->node()->Position());
    }
  } else if (d > C) {
    enemy.SwitchState(enemy.enemyPatrolState);
  }
  // Within attack range without a clear line and never hit: the enemy goes
  // on to the last point it was sent to.
}

void EnemyChaseState::ExitState(StateManager& enemy) {
  isActive = false;
  ai::SetOutline(enemy.node(), false);
}
