#pragma once
/// The person the autoplay bot plays as with `--autoplay-skill human`: how
/// long it takes to react to an enemy coming into view, how far a tap lands
/// from the point it meant, how quickly it can tap again, how long the thumb
/// keeps walking after it meant to stop, and how unsteadily it holds the
/// stick. Every draw comes from its own seeded generator, so a seed plays the
/// same run twice and the expert bot's draws are left as they were.
#include <random>

#include "core/math.h"

class Camera;

struct HumanTouchSettings {
  /// Reaction time, real seconds: a normal draw, cut to the range below.
  float reactionMean = 0.30f;
  float reactionSpread = 0.06f;
  float reactionMin = 0.18f;
  float reactionMax = 0.55f;
  /// Aim spread: the tap's ray strays from the meant point by an angle drawn
  /// around zero with this deviation (radians) at the muzzle, widened by one
  /// `rangeWidening` per metre of range (a far target is harder to hold).
  float aimSpread = 0.011f;
  float rangeWidening = 0.03f;
  /// Share of the spread left when standing still at the slowest time scale
  /// (in slow motion a person lines a shot up); at full speed all of it.
  float slowSteadiness = 0.5f;
  /// Seconds between two taps, real time: a person taps about four times a second.
  float tapGapMean = 0.26f;
  float tapGapSpread = 0.05f;
  float tapGapMin = 0.16f;
  /// The thumb keeps walking this long after deciding to stop (real seconds).
  float overshootMean = 0.16f;
  float overshootSpread = 0.06f;
  /// The stick drifts off the wanted way by up to this angle (degrees),
  /// a new drift about every `wobbleSeconds`.
  float wobbleDegrees = 12.f;
  float wobbleSeconds = 0.6f;
};

class HumanTouch {
 public:
  explicit HumanTouch(unsigned long long seed, HumanTouchSettings settings = {});

  /// A fresh reaction time, real seconds.
  float Reaction();
  /// A fresh wait before the next tap, real seconds.
  float TapGap();
  /// A fresh overshoot of a stop, real seconds.
  float Overshoot();
  /// Where a tap meant for `aim` lands on screen, seen through `camera`
  /// from `muzzle`: the meant point moved across the line of sight by the
  /// drawn spread. `timeScale` is the time scale in force (slow motion steadies).
  Vec2 Scatter(const Camera& camera, Vec3 muzzle, Vec3 aim, float timeScale);
  /// The stick as the thumb holds it: `axes` turned by the current drift.
  /// `realNow` is the real time, which decides when the drift changes.
  Vec2 Wobble(Vec2 axes, double realNow);

  const HumanTouchSettings& Settings() const { return settings_; }

 private:
  float Normal(float mean, float spread);

  HumanTouchSettings settings_;
  std::mt19937_64 random_;
  float wobble_ = 0;
  double wobbleUntil_ = -1;
};
