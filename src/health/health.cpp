#include "health/health.h"

#include <algorithm>

#include "platform/engine/registry.h"

STILLSHOT_ABSTRACT(Health);

void Health::Reflect(Fields& f) {
  f("startHealth", startHealth);
  f("minHealth", minHealth);
  f("maxHealth", maxHealth);
}

void Health::SetCurrentValue(float value) {
  // Lower bound first, as authored bounds with min > max are left to the author.
  if (value < minHealth) value = minHealth;
  if (value > maxHealth) value = maxHealth;
  currentHealth = value;
  if (currentHealth == minHealth) OnHealtMin.Raise();
  OnHealthChanged.Raise();
}

float Health::NormalizeValue() const {
  if (minHealth == maxHealth) return 0;
  return std::clamp((currentHealth - minHealth) / (maxHealth - minHealth), 0.f, 1.f);
}
