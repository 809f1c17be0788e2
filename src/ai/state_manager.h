#pragma once
/// The enemy's AI: owns its five states and the tuning they share, runs the
/// current state's update in the hook chosen per enemy while the game is in
/// play, and switches states on request (from the states themselves, and
/// from the enemy's health on a hit or a kill).
///
/// Transitions, with d the distance to the player, A `attackRange` and C
/// `chaseRange`, each state testing its rows in order once per update:
///   idle    d <= A: attack;  d <= C: chase;  else: patrol
///   patrol  d <= A: attack;  d <= C: chase
///   chase   clear cast to the player and d <= A: attack;
///           A < d <= C, or hit before: follow the player;  d > C: patrol
///   attack  d <= A: fire;  d <= C: chase;  else: patrol
///   any     survived hit: chase (hit from now on);  kill: die (no exit)
#include <cstdint>

#include "ai/enemy_attack_state.h"
#include "ai/enemy_chase_state.h"
#include "ai/enemy_die_state.h"
#include "ai/enemy_idle_state.h"
#include "ai/enemy_patrol_state.h"
#include "control/player.h"
#include "core/ref.h"
#include "health/enemy_brain.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

/// The hook that runs the current state's update.
enum class UpdateMode : std::int32_t { PerFrame = 0, PerPhysicsStep = 1, AfterFrame = 2 };
STILLSHOT_ENUM(UpdateMode, "PerFrame", "PerPhysicsStep", "AfterFrame")

class StateManager : public Script, public IEnemyBrain {
 public:
  // The five states live as long as the manager and are never replaced;
  // authored data may fill their fields.
  EnemyIdleState enemyIdleState;
  EnemyPatrolState enemyPatrolState;
  EnemyChaseState enemyChaseState;
  EnemyAttackState enemyAttackState;
  EnemyDieState enemyDieState;

  /// World units within which the enemy shoots.
  float attackRange = 6;
  /// World units within which the enemy notices and chases the player.
  float chaseRange = 10;
  /// Navigation speed in chase and attack.
  float chaseSpeed = 4;
  /// Radius of the area patrol points are drawn in.
  float patrolRadius = 20;
  float patrolSpeed = 2;
  /// Patrol around where the patrol began (true) or around wherever the
  /// enemy stands when it draws the next point (false).
  bool patrolInPlace = true;
  /// Master switch of the state updates; the die state clears it for good.
  bool updateState = true;
  /// The intact head, hidden on a headshot kill.
  SceneNode defaultHead;

  void Reflect(Fields& f) override;
  /// Enters idle (nothing is exited).
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;

  /// Exits the current state, makes `newState` current and enters it, also
  /// when it already is the current one.
  void SwitchState(BaseState& newState);

  BaseState* CurrentState() const { return currentState; }
  /// Makes `state` current without exiting or entering anything.
  void SetCurrentState(BaseState* state) { currentState = state; }
  /// "idle", "patrol", "chase", "attack", "die", or "" before the start.
  const char* CurrentStateName() const;

  UpdateMode GetUpdateMode() const { return updateMode; }
  void SetUpdateMode(UpdateMode mode) { updateMode = mode; }

  /// The player this enemy fights (`targetPlayer` of its `Enemy` script).
  Ref<Player> TargetPlayer() const;

  /// A hit the enemy survived: it follows the player from now on at any
  /// distance, and chase is entered afresh.
  void OnHit() override;
  /// The kill: the die state; its first step runs inside this call.
  void OnKilled() override;

 private:
  void RunUpdate(UpdateMode hook);

  UpdateMode updateMode = UpdateMode::PerFrame;
  /// One of the five states above, none before the start.
  BaseState* currentState = nullptr;
};
