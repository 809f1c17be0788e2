#pragma once
/// What an enemy's health asks of the enemy's AI. The AI script on the
/// enemy's root node implements it; `EnemyHealth` finds it there by type.
/// Health owns the contract, so health needs nothing of the AI's headers.
#include "platform/engine/node.h"

class IEnemyBrain {
 public:
  virtual ~IEnemyBrain() = default;
  /// A hit that left the enemy alive: from now on the enemy follows the
  /// player at any distance, and it (re)enters its chase behaviour at once,
  /// also when it already chases or attacks.
  virtual void OnHit() = 0;
  /// The lethal hit: the enemy enters its die behaviour, whose first step
  /// (head burst on a headshot) runs inside this call.
  virtual void OnKilled() = 0;
};

/// The brain on `enemyRoot` itself, or none.
inline IEnemyBrain* BrainOf(Node* enemyRoot) { return enemyRoot ? enemyRoot->GetComponent<IEnemyBrain>() : nullptr; }
