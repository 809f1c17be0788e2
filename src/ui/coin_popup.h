#pragma once
/// The "+N" that rises over an enemy the player was paid for, fading as it
/// goes, then gone. Counts real time, so it keeps its pace in slow motion.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/text.h"

class CoinPopup : public Script {
 public:
  Ref<Text> text;
  /// Metres it rises, and the real seconds it takes (fading all the way).
  float rise = 0.8f;
  float duration = 1.2f;

  void Reflect(Fields& f) override;
  /// Writes "+amount" and starts the rise.
  void Show(float amount);
};
