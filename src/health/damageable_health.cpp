/*
 * Connects health events to death and to a coloured health bar; slider and fill image are each
 * optional.
 */
#include "health/damageable_health.h"

#include "combat/bullet_hit_fx.h"
#include "platform/engine/node.h"

BulletHitFX* DamageableHealth::DamageFX() const { return damageFX_.get(); }

void DamageableHealth::SetDamageFX(BulletHitFX* fx) { damageFX_ = Ref<BulletHitFX>(fx); }

void DamageableHealth::ReflectDamageable(Fields& f) {
  Health::Reflect(f);
  f("gradient", gradient);
  f("_healthSlider", _healthSlider);
  f("_fillColor", _fillColor);
  f("DamageFX", damageFX_);
}

// Both handlers are subscribed before the first value is set, so events raised by that write reach
// them. Each call subscribes again, so it belongs once per object.
void DamageableHealth::StartHealth() {
  OnHealtMin += [this] { Die(); };
  OnHealthChanged += [this] { UpdateSlider(); };
  SetCurrentValue(startHealth);
}

void DamageableHealth::UpdateSlider() {
  float n = NormalizeValue();
  if (Slider* s = _healthSlider.get()) s->SetValue(n);
  if (Image* fill = _fillColor.get()) fill->color = gradient.Evaluate(n);
}

void DamageableHealth::ShowSlider(bool visible) {
  if (Slider* s = _healthSlider.get()) s->node()->SetActive(visible);
}
