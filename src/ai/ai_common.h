#pragma once
/// Small questions every enemy state asks: whether the game is in play, how
/// far the player is, how long this update lasts, and switching the enemy's
/// outline highlight.
#include "control/player.h"
#include "core/ref.h"
#include "platform/engine/node.h"

namespace ai {

/// Whether the game status is PLAY; every AI update is gated by it.
bool Playing();

/// Straight distance between two root nodes; none of either counts as out
/// of every range.
float DistanceBetween(const Node* enemy, const Player* player);

/// The scaled length of the update that is running: the frame's, or the
/// physics step's when called from one (enemies may run their states there).
float UpdateDeltaTime();

/// Enables or disables the outline highlight on the enemy's root node.
void SetOutline(Node* enemy, bool on);

}  // namespace ai
