#pragma once
/// What the three damageable health scripts share: the dead and headshot
/// flags, the hit effect bullets play on them, and a health bar (a slider
/// whose fill takes its colour from a gradient) kept in step with the value.
#include "combat/damageable.h"
#include "core/ref.h"
#include "health/health.h"
#include "platform/ui/gradient.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

class DamageableHealth : public Health, public IDamageable {
 public:
  /// Fill colours of the bar over 0..1.
  Gradient gradient;
  Ref<Slider> _healthSlider;
  Ref<Image> _fillColor;

  bool IsDead() const override { return isDead_; }
  void SetIsDead(bool dead) override { isDead_ = dead; }
  bool IsHeadShot() const override { return isHeadShot_; }
  void SetIsHeadShot(bool headShot) override { isHeadShot_ = headShot; }
  BulletHitFX* DamageFX() const override;
  void SetDamageFX(BulletHitFX* fx) override;

  void SetHealth(float health) override { SetCurrentValue(health); }
  void ChangeHealth(float value) override { SetCurrentValue(CurrentValue() + value); }

 protected:
  /// The shared fields; each script calls it from its own Reflect.
  void ReflectDamageable(Fields& f);
  /// Death and bar follow the value from now on; then a full bar.
  void StartHealth();
  /// Value and fill colour of the bar from where the health stands.
  void UpdateSlider();
  void ShowSlider(bool visible);

 private:
  bool isDead_ = false;
  bool isHeadShot_ = false;
  Ref<BulletHitFX> damageFX_;
};
