#pragma once
/// The player's health. Every hit flashes the screen's vignette from its
/// resting blue to red and back on real time; when the hit points run out the
/// character topples over, the camera shakes, time returns to full speed, the
/// aiming pose drops and the level is lost.
#include "core/math.h"
#include "core/ref.h"
#include "health/damageable_health.h"
#include "platform/anim/aim_rig.h"
#include "platform/render/post_process.h"

class PlayerHealth : public DamageableHealth {
 public:
  /// Seconds of real time of each half of the damage flash.
  static constexpr float kTransitionDuration = 0.3f;
  static constexpr Rgba kRestingColor{0, 0.25f, 1, 1};
  static constexpr Rgba kDamageColor{1, 0, 0, 1};
  /// The fall onto the side at death.
  static constexpr float kFallDuration = 0.75f;

  /// The volume whose vignette flashes.
  Ref<PostProcessVolume> profile;
  /// The player's aiming rig, dropped at death.
  Ref<AimRig> rig;

  void Reflect(Fields& f) override;
  void OnStart() override;

  /// Takes the damage, then flashes (the lethal hit flashes too).
  void TakeDamage(float damage) override;
  void Die() override;

 private:
  void DamageEffect();
  Routine ColorTransition(float transitionDuration);
  void SetVignetteColor(Rgba c);

  bool hasVignette_ = false;
};
