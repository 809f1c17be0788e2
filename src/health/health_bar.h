#pragma once
/// A stand-alone health bar for wiring in authored data: shows a value on its
/// slider, or hides it.
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/ui/slider.h"

class HealthBar : public Script {
 public:
  Ref<Slider> healthBar;

  void Reflect(Fields& f) override { f("healthBar", healthBar); }

  /// Shows the bar at `value` (0..1).
  void UpdateSlider(float value);
  void CloseSlider();
};
