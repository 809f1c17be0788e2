/*
 * Registers the player's script and its abstract bases, and lists its three mesh references as
 * fields.
 */
#include "control/player.h"

#include "control/movement.h"
#include "platform/engine/registry.h"
#include "platform/render/renderer.h"

STILLSHOT_ABSTRACT(Character);
STILLSHOT_COMPONENT(Player);
STILLSHOT_ABSTRACT(Movement);

void Player::Reflect(Fields& f) {
  f("rArm", rArm);
  f("lArm", lArm);
  f("body", body);
}
