#pragma once
/// Runs the enemy toward the player until it has a clear shot within attack
/// range. An enemy that has been hit keeps chasing wherever the player goes.
#include "ai/base_state.h"
#include "control/player.h"
#include "core/ref.h"
#include "platform/engine/fields.h"

class MoveAI;

class EnemyChaseState : public BaseState {
 public:
  /// The line-of-sight cast leaves this far above the enemy's feet...
  static constexpr float kEyeHeight = 1;
  /// ...with this radius, and must meet a collider with this tag.
  static constexpr float kSightRadius = 0.25f;
  /// How far past the player's position the sight sweep still looks.
  static constexpr float kSightSlack = 1.f;
  static constexpr const char* kPlayerTag = "Player";

  /// The enemy has taken a hit it survived; never cleared.
  bool isHitted = false;

  void Reflect(Fields& f) { f("isHitted", isHitted); }

  void EnterState(StateManager& enemy) override;
  void UpdateState(StateManager& enemy) override;
  void ExitState(StateManager& enemy) override;

 private:
  /// Whether a cast within attack range toward the player meets the player first.
  bool SeesPlayer(const StateManager& enemy) const;

  Ref<Player> player;
  Ref<MoveAI> moveAI;
};
