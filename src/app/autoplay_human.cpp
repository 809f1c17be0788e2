/*
 * Supplies the random imperfections of a human player: delays, stray taps and a drifting stick.
 * All draws share one seeded generator, so the order of calls is part of what makes a run repeat.
 */
#include "app/autoplay_human.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/node.h"
#include "platform/render/camera.h"

namespace {
/// Keeps the generator apart from the expert bot's, which is seeded with the
/// plain seed.
constexpr unsigned long long kSalt = 0x68756d616eULL;
}  // namespace

HumanTouch::HumanTouch(unsigned long long seed, HumanTouchSettings settings)
    : settings_(settings), random_(seed ^ kSalt) {}

float HumanTouch::Normal(float mean, float spread) {
  return std::normal_distribution<float>(mean, spread)(random_);
}

float HumanTouch::Reaction() {
  return std::clamp(Normal(settings_.reactionMean, settings_.reactionSpread), settings_.reactionMin,
                    settings_.reactionMax);
}

float HumanTouch::TapGap() {
  // Bounded only from below, so a slow tap may take any time.
  return std::max(settings_.tapGapMin, Normal(settings_.tapGapMean, settings_.tapGapSpread));
}

// A negative draw becomes zero: the thumb stops at once.
float HumanTouch::Overshoot() { return std::max(0.f, Normal(settings_.overshootMean, settings_.overshootSpread)); }

Vec2 HumanTouch::Scatter(const Camera& camera, Vec3 muzzle, Vec3 aim, float timeScale) {
  float range = math::Distance(muzzle, aim);
  // 0 at the slowest time scale (0.05), 1 at full speed.
  float speed = std::clamp((timeScale - 0.05f) / 0.95f, 0.f, 1.f);
  // With slowSteadiness 0.5, half the spread remains at time scale 0.05, three quarters at 0.525
  // and all of it at 1.
  float steadiness = settings_.slowSteadiness + (1.f - settings_.slowSteadiness) * speed;
  // At range 10 and full speed this is 0.011 * 1.3 = 0.0143 radians, or about 0.14 units off
  // target for one deviation.
  float angle = settings_.aimSpread * (1.f + settings_.rangeWidening * range) * steadiness;
  float across = range * std::tan(Normal(0.f, angle));
  float up = range * std::tan(Normal(0.f, angle));
  const Node* eye = camera.node();
  Vec3 strayed = aim + eye->Right() * across + eye->Up() * up;
  Vec3 s = camera.WorldToScreenPoint(strayed);
  return {s.x, s.y};
}

Vec2 HumanTouch::Wobble(Vec2 axes, double realNow) {
  // The end time starts at -1, so the first call draws a drift. Each lasts 0.36 to 0.84 s by
  // default.
  if (realNow >= wobbleUntil_) {
    wobble_ = std::uniform_real_distribution<float>(-settings_.wobbleDegrees, settings_.wobbleDegrees)(random_);
    wobbleUntil_ = realNow + settings_.wobbleSeconds * std::uniform_real_distribution<float>(0.6f, 1.4f)(random_);
  }
  float a = wobble_ * 3.14159265f / 180.f;
  float c = std::cos(a), s = std::sin(a);
  // A plain rotation: the direction changes but the tilt's strength does not.
  return {axes.x * c - axes.y * s, axes.x * s + axes.y * c};
}
