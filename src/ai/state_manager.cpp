#include "ai/state_manager.h"

#include "ai/ai_common.h"
#include "combat/enemy.h"
#include "platform/engine/registry.h"
#include "platform/nav/nav_agent.h"

STILLSHOT_COMPONENT(StateManager);

void StateManager::Reflect(Fields& f) {
  f("updateMode", updateMode);
  f("enemyIdleState", enemyIdleState);
  f("enemyPatrolState", enemyPatrolState);
  f("enemyChaseState", enemyChaseState);
  f("enemyAttackState", enemyAttackState);
  f("enemyDieState", enemyDieState);
  f("attackRange", attackRange);
  f("chaseRange", chaseRange);
  f("chaseSpeed", chaseSpeed);
  f("patrolRadius", patrolRadius);
  f("patrolSpeed", patrolSpeed);
  f("patrolInPlace", patrolInPlace);
  f("updateState", updateState);
  f("defaultHead", defaultHead);
}

void StateManager::OnStart() {
  currentState = &enemyIdleState;
  currentState->EnterState(*this);
}

void StateManager::RunUpdate(UpdateMode hook) {
  if (updateMode != hook || !updateState || !currentState) return;
  if (ai::Playing()) currentState->UpdateState(*this);
}

void StateManager::OnFrame() { RunUpdate(UpdateMode::PerFrame); }
void StateManager::OnPhysicsStep() { RunUpdate(UpdateMode::PerPhysicsStep); }
void StateManager::OnLateFrame() { RunUpdate(UpdateMode::AfterFrame); }

void StateManager::SwitchState(BaseState& newState) {
  // Damage only arrives in play, after the start has set a state; a switch
  // before it simply enters the new state.
  if (currentState) currentState->ExitState(*this);
  currentState = &newState;
  // Chasers converge on one target and keep apart so they do not stack up;
  // every other state walks to a point of its own (or stands), which
  // keeping apart could hold it off for good.
  if (NavAgent* agent = GetComponent<NavAgent>()) agent->separation = &newState == &enemyChaseState;
  newState.EnterState(*this);
}

const char* StateManager::CurrentStateName() const {
  if (currentState == &enemyIdleState) return "idle";
  if (currentState == &enemyPatrolState) return "patrol";
  if (currentState == &enemyChaseState) return "chase";
  if (currentState == &enemyAttackState) return "attack";
  if (currentState == &enemyDieState) return "die";
  return "";
}

Ref<Player> StateManager::TargetPlayer() const {
  if (Enemy* enemy = GetComponent<Enemy>()) return enemy->targetPlayer;
  return {};
}

void StateManager::OnHit() {
  enemyChaseState.isHitted = true;
  SwitchState(enemyChaseState);
}

void StateManager::OnKilled() { SwitchState(enemyDieState); }
