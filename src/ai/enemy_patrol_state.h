#pragma once
/// Walks the enemy from one random reachable point to the next inside a
/// circle around where patrolling began (or around wherever it stands), and
/// breaks off into chase or attack when the player comes near.
#include "ai/base_state.h"
#include "control/player.h"
#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/fields.h"

class MoveAI;

class EnemyPatrolState : public BaseState {
 public:
  /// A patrol point counts as reached this close.
  static constexpr float kReachedDistance = 0.1f;
  /// A drawn spot is used only when the navigation mesh is this close to it.
  static constexpr float kMeshReach = 1;

  /// Nothing authored.
  void Reflect(Fields&) {}

  void EnterState(StateManager& enemy) override;
  void UpdateState(StateManager& enemy) override;
  void ExitState(StateManager& enemy) override;

  /// The current patrol point; it survives the patrol period, so a patrol
  /// that begins again walks on to an unreached point first.
  Vec3 Destination() const { return destination; }
  bool IsReached() const { return isReached; }
  /// Where the latest patrol period began.
  Vec3 StartPos() const { return startPos; }

 private:
  Vec3 destination{0};
  bool isReached = true;
  Ref<MoveAI> moveAI;
  Ref<Player> player;
  Vec3 startPos{0};
};
