#pragma once
/// A float curve over time, authored as keys with tangents. Between two keys
/// the curve is the cubic Hermite spline through their values with their
/// out and in tangents (value per unit of time); before the first key it
/// holds the first value and after the last key the last one. An infinite
/// tangent makes a step: the curve holds a key's value until the next key.
#include <vector>

#include "platform/engine/fields.h"

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  void Reflect(Fields& f) {
    f("time", time);
    f("value", value);
    f("inTangent", inTangent);
    f("outTangent", outTangent);
  }
};

struct AnimationCurve {
  /// In time order; keys out of order are sorted when evaluated.
  std::vector<Keyframe> keys;

  void Reflect(Fields& f) { f("keys", keys); }

  /// The value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;
  /// Adds a key in time order (after any key at the same time).
  void AddKey(float time, float value, float inTangent = 0, float outTangent = 0);

  /// The same value everywhere (a single key at time 0).
  static AnimationCurve Constant(float value);
  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// From (t0, v0) to (t1, v1), flat at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
};
