#pragma once
/// The sound of a death, on whatever has a Health beside it (an enemy, the
/// player). Heard once, however often the minimum is reached again.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class HealthSounds : public Script {
 public:
  std::string deathSound;
  float gain = 1;
  /// Heard from where it happens; false for the player's own death, in the head.
  bool spatial = true;

  void Reflect(Fields& f) override;
  void OnStart() override;

 private:
  bool played_ = false;
};
