#pragma once
/// Marks an enemy's root node for the enemy registry and holds the player it
/// fights. The enemy does not register itself: the registry takes the level's
/// authored list, and the enemy's death removes it.
#include "control/player.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class Enemy : public Script {
 public:
  /// The player's character, taken from the registry at creation.
  Ref<Player> targetPlayer;

  void Reflect(Fields& f) override { f("targetPlayer", targetPlayer); }
  void OnCreate() override;
};
