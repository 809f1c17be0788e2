#pragma once
/// Blending of the value types that tweens move.
#include <cstdint>

#include "core/math.h"

namespace tween_detail {

inline Rgba operator+(Rgba a, Rgba b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Rgba operator-(Rgba a, Rgba b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Rgba operator*(Rgba a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }

/// The value at progress `t` of a leg from `a` to `b`, moved on by `cycles`
/// whole legs. It lands exactly on `a` and `b` at the ends, which a plain
/// a + (b - a) * t does not promise in floating point.
template <class T>
T Mix(T a, T b, float t, std::int64_t cycles = 0) {
  T v = t == 1.f ? b : a + (b - a) * t;
  if (cycles != 0) v = v + (b - a) * static_cast<float>(cycles);
  return v;
}

}  // namespace tween_detail
