/*
 * Shows a slider at a given value or hides its node; both calls are registered as UI actions and
 * do nothing without a slider.
 */
#include "health/health_bar.h"

#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/ui/actions.h"

STILLSHOT_COMPONENT(HealthBar);
STILLSHOT_UI_ACTION(HealthBar, UpdateSlider);
STILLSHOT_UI_ACTION(HealthBar, CloseSlider);

void HealthBar::UpdateSlider(float value) {
  Slider* s = healthBar.get();
  if (!s) return;
  s->node()->SetActive(true);
  s->SetValue(value);
}

void HealthBar::CloseSlider() {
  if (Slider* s = healthBar.get()) s->node()->SetActive(false);
}
