/*
 * Applies damage to the player and plays its consequences. TakeDamage lowers the value, which may
 * run Die before the flash routine is started. Die sets the flag, starts the shake and the fall,
 * releases time and aim, and fails the game last. The bar is hidden by handlers on the game's
 * failed and successed events, not by Die.
 */
#include "health/player_health.h"

#include "camera/camera_manager.h"
#include "camera/target_looker.h"
#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"

STILLSHOT_COMPONENT(PlayerHealth);

namespace {
constexpr float kShakeAmplitude = 3.f;
constexpr float kShakeDuration = 0.5f;
const Vec3 kFallenEuler{-5, 0, 85};

Rgba Mix(Rgba a, Rgba b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void PlayerHealth::Reflect(Fields& f) {
  ReflectDamageable(f);
  f("profile", profile);
  f("rig", rig);
}

void PlayerHealth::OnStart() {
  PostProcessVolume* volume = profile.get();
  hasVignette_ = volume && volume->profile.TryGetVignette();
  StartHealth();
  if (GameManager* game = GameManager::Instance()) {
    // The handlers hold a reference that is looked up when the event fires, not a bare pointer,
    // and do nothing if it yields no component.
    Ref<PlayerHealth> self(this);
    auto hideBar = [self] {
      if (PlayerHealth* p = self.get()) p->ShowSlider(false);
    };
    game->OnGameFailed += hideBar;
    game->OnGameSuccessed += hideBar;
  }
}

void PlayerHealth::TakeDamage(float damage) {
  if (IsDead()) return;
  ChangeHealth(-damage);
  DamageEffect();
}

void PlayerHealth::DamageEffect() { StartRoutine(ColorTransition(kTransitionDuration)); }

void PlayerHealth::SetVignetteColor(Rgba c) {
  PostProcessVolume* volume = profile.get();
  // The volume is looked up on each write, since the flag only records what OnStart found.
  if (hasVignette_ && volume) volume->profile.vignette.color = c;
}

Routine PlayerHealth::ColorTransition(float transitionDuration) {
  // Real time throughout: the flash keeps its pace in slow motion.
  float timer = 0;
  while (timer < transitionDuration) {
    // The timer advances before mixing, so the first frame already shows a change. With 0.1 s
    // frames and a 0.3 s half, the shares are about 1/3, 2/3 and 1; a longer last frame overshoots
    // and Mix clamps it.
    timer += GameTime().unscaledDeltaTime;
    SetVignetteColor(Mix(kRestingColor, kDamageColor, timer / transitionDuration));
    co_await NextFrame{};
  }
  SetVignetteColor(kDamageColor);
  timer = 0;
  while (timer < transitionDuration) {
    timer += GameTime().unscaledDeltaTime;
    SetVignetteColor(Mix(kDamageColor, kRestingColor, timer / transitionDuration));
    co_await NextFrame{};
  }
  SetVignetteColor(kRestingColor);
}

void PlayerHealth::Die() {
  if (IsDead()) return;
  SetIsDead(true);
  if (CameraManager* cams = CameraManager::Instance()) cams->Shake(kShakeAmplitude, kShakeDuration);
  Tweens::Get().RotateTo(node(), kFallenEuler, kFallDuration);
  if (TimeManager* time = TimeManager::Instance()) time->SetMovementState(true);
  if (TargetLooker* looker = GetComponent<TargetLooker>()) looker->SetEnabled(false);
  if (AimRig* r = rig.get()) r->weight = 0;
  if (GameManager* game = GameManager::Instance()) game->Fail();
}
