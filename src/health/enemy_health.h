#pragma once
/// An enemy's health. A hit that leaves the enemy alive turns its AI to
/// chase the player; the lethal one hands the enemy to its die behaviour.
/// Its small health bar appears with the first hit and goes at death.
#include "core/ref.h"
#include "health/damageable_health.h"
#include "health/head_exploder.h"

class EnemyHealth : public DamageableHealth {
 public:
  /// The enemy's split head.
  Ref<HeadExploder> headExploder;

  void Reflect(Fields& f) override;
  void OnStart() override;

  void TakeDamage(float damage) override;
  void Die() override;

  /// Bursts the split head; the die behaviour calls it on a headshot kill.
  void HeadExplode();
};
