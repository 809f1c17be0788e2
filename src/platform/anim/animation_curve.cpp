/*
 * Evaluates keyed float curves and builds a few common shapes. Outside the keys the end values
 * hold; between them two neighbours are blended with cubic Hermite weights. Evaluation takes keys
 * in any order, but adding one relies on the list already being sorted.
 */
#include "platform/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float EvaluateSorted(const std::vector<Keyframe>& k, float t) {
  // NaN is caught here because it compares false with every key, which would send the search below
  // to end().
  if (std::isnan(t) || t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  // The first key after t; the key before it starts the span (keys at equal
  // times leave no span between them, so dt below is never 0).
  auto next = std::upper_bound(k.begin(), k.end(), t, [](float v, const Keyframe& key) { return v < key.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  // An infinite tangent times a zero weight would give NaN, so the span holds a.value instead.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float dt = b.time - a.time;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are per unit of time, hence dt. Flat tangents from 0 to 1 give 0.15625 at s = 0.25.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (std::is_sorted(keys.begin(), keys.end(), ByTime)) return EvaluateSorted(keys, time);
  std::vector<Keyframe> sorted = keys;
  std::stable_sort(sorted.begin(), sorted.end(), ByTime);
  return EvaluateSorted(sorted, time);
}

void AnimationCurve::AddKey(float time, float value, float inTangent, float outTangent) {
  Keyframe k{time, value, inTangent, outTangent};
  keys.insert(std::upper_bound(keys.begin(), keys.end(), k, ByTime), k);
}

AnimationCurve AnimationCurve::Constant(float value) {
  AnimationCurve c;
  c.AddKey(0, value);
  return c;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  AnimationCurve c;
  // Equal times make a jump: v0 up to and at t0, v1 after it.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  c.AddKey(t0, v0, slope, slope);
  c.AddKey(t1, v1, slope, slope);
  return c;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  AnimationCurve c;
  c.AddKey(t0, v0);
  c.AddKey(t1, v1);
  return c;
}
