#pragma once
/// Where every enemy starts. Its first update decides at once: attack, chase
/// or patrol, by the player's distance.
#include "ai/base_state.h"
#include "control/player.h"
#include "core/ref.h"
#include "platform/engine/fields.h"

class EnemyIdleState : public BaseState {
 public:
  /// Nothing authored.
  void Reflect(Fields&) {}

  void EnterState(StateManager& enemy) override;
  void UpdateState(StateManager& enemy) override;
  void ExitState(StateManager& enemy) override;

 private:
  Ref<Player> player;
};
