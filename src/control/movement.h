#pragma once
/// Anything that moves itself: the player's locomotion and the enemies'
/// navigation both answer `Move`.
#include "platform/engine/component.h"

class Movement : public Script {
 public:
  /// One step of the mover's own locomotion.
  virtual void Move() = 0;
};
