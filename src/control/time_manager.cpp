/*
 * Each frame turns the movement flag into one set of targets and moves the screen effects, the
 * field of view and the time scale part of the way there. `OnStart` has to run first: it records
 * the overlay's own tint and which effects the profile has. `FireAction` suspends all of that
 * easing through `ignoreTime` until its delayed call clears the flag.
 */
#include "control/time_manager.h"

#include <algorithm>

#include "camera/camera_manager.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"

STILLSHOT_COMPONENT(TimeManager);

namespace {
/// Frame scale at alpha 0 and how much of it goes at alpha 1 (2 -> 1.1).
constexpr float kFrameScaleEmpty = 2.f;
constexpr float kFrameScaleShrink = 0.9f;
/// The vignette's colour when the effect is switched off.
constexpr Rgba kRestingVignetteColor{0, 0.25f, 1, 1};
}  // namespace

void TimeManager::Reflect(Fields& f) {
  f("profile", profile);
  f("frame", frame);
  f("slowTimeScale", slowTimeScale);
  f("fireDelay", fireDelay);
  f("vignetValue", vignetValue);
  f("aberationValue", aberationValue);
  f("frameAlphaValue", frameAlphaValue);
  f("timeSlowable", timeSlowable);
  f("frameColor", frameColor);
  f("isMoving", isMoving);
  f("ignoreTime", ignoreTime);
}

void TimeManager::OnStart() {
  if (Image* img = frame.get()) frameColor = img->color;
  PostProcessVolume* volume = profile.get();
  hasVignette_ = volume && volume->profile.TryGetVignette();
  hasAberration_ = volume && volume->profile.TryGetChromaticAberration();
}

// Looked up on each call, so a volume that has gone gives null; the flag itself is settled once in
// `OnStart`.
Vignette* TimeManager::vignette() const {
  PostProcessVolume* volume = profile.get();
  return hasVignette_ && volume ? &volume->profile.vignette : nullptr;
}

ChromaticAberration* TimeManager::aberration() const {
  PostProcessVolume* volume = profile.get();
  return hasAberration_ && volume ? &volume->profile.chromaticAberration : nullptr;
}

std::optional<float> TimeManager::FrameAlpha() const {
  if (Image* img = frame.get()) return img->color.a;
  return std::nullopt;
}

void TimeManager::SetTimeScale(float scale) {
  Time& t = GameTime();
  t.timeScale = scale;
  // The physics step shrinks with the scale: at 0.05 it is 0.001 s.
  t.fixedDeltaTime = scale * kBaseFixedDelta;
}

void TimeManager::OnFrame() {
  if (!timeSlowable) return;
  float targetScale = isMoving ? 1.f : std::max(slowTimeScale, kLowestTimeScale);
  if (ignoreTime) return;

  // Game time, so the ease itself slows down with the scale: slowing down
  // takes far longer than speeding up.
  float dt = GameTime().deltaTime;
  float vignetteTarget = isMoving ? 0.f : vignetValue;
  float aberrationTarget = isMoving ? 0.f : aberationValue;
  float alphaTarget = isMoving ? 0.f : frameAlphaValue;
  float fovTarget = isMoving ? kMovingFov : kStillFov;

  if (Vignette* v = vignette()) v->intensity = math::Lerp(v->intensity, vignetteTarget, dt * kRate);
  if (ChromaticAberration* a = aberration()) a->intensity = math::Lerp(a->intensity, aberrationTarget, dt * kRate);
  if (Image* img = frame.get()) {
    float alpha = math::Lerp(img->color.a, alphaTarget, dt * kFrameAlphaRate);
    img->color = Rgba(frameColor.r, frameColor.g, frameColor.b, alpha);
    // Follows the eased alpha: at 0.3 the overlay is 2 - 0.9 x 0.3 = 1.73 times its size.
    float s = kFrameScaleEmpty - kFrameScaleShrink * math::Clamp01(alpha);
    img->node()->SetLocalScale(Vec3(s));
  }
  CameraManager::Instance()->ChangeFOV(fovTarget, kRate);
  float scale = GameTime().timeScale;
  // The bonus counts only while slowing down, and a negative one is ignored. Without it, a 0.02 s
  // frame covers 0.3 of the gap, so a scale of 1 heading for 0.05 becomes 0.715.
  float rate = scale > targetScale ? kRate + std::max(0.f, slowEaseBonus) : kRate;
  SetTimeScale(math::Lerp(scale, targetScale, dt * rate));
}

void TimeManager::OnDisable() {
  if (Vignette* v = vignette()) {
    v->intensity = 0;
    v->color = kRestingVignetteColor;
  }
  if (ChromaticAberration* a = aberration()) a->intensity = 0;
}

void TimeManager::FireAction() {
  ignoreTime = true;
  SetTimeScale(1.f);
  // An earlier shot's pending call would clear `ignoreTime` too soon: with a 0.015 s delay and a
  // second shot at 0.010, the window would end at 0.015 instead of 0.025.
  tween.Kill(false);
  // Counted in game time, which stays at full speed for the whole window.
  tween = Tweens::Get().DelayedCall(
      fireDelay, [this] { ignoreTime = false; }, this);
}

void TimeManager::ResetTimeSettings() { SetTimeScale(1.f); }
