#pragma once
/// Stands the enemy still, turns it toward the player, blends the aiming
/// pose in and fires; hands back to chase or patrol when the player gets out
/// of range. Line of sight is not tested here: only on the way in.
#include "ai/base_state.h"
#include "control/player.h"
#include "core/ref.h"
#include "platform/engine/fields.h"

class MoveAI;
class EnemyAttack;

class EnemyAttackState : public BaseState {
 public:
  /// Nothing authored.
  void Reflect(Fields&) {}

  void EnterState(StateManager& enemy) override;
  void UpdateState(StateManager& enemy) override;
  void ExitState(StateManager& enemy) override;

 private:
  /// Covers the fraction (update time) of the remaining turn toward the
  /// player on the ground plane.
  void TurnToPlayer(Node* self) const;

  Ref<Player> player;
  Ref<MoveAI> moveAI;
  Ref<EnemyAttack> enemyAttack;
};
