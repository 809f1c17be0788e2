#include "control/player.h"

#include "control/movement.h"
#include "platform/engine/registry.h"

STILLSHOT_ABSTRACT(Character);
STILLSHOT_COMPONENT(Player);
STILLSHOT_ABSTRACT(Movement);
