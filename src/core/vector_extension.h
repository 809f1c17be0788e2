#pragma once
/// Copies of vectors with some components replaced, for the places that
/// flatten a position (y = 0) or change one Euler angle and keep the rest.
#include <optional>

#include "core/math.h"

namespace VectorExtension {

/// `v` with every component whose argument holds a value replaced by it.
inline Vec3 SetVector(Vec3 v, std::optional<float> x = std::nullopt, std::optional<float> y = std::nullopt,
                      std::optional<float> z = std::nullopt) {
  if (x) v.x = *x;
  if (y) v.y = *y;
  if (z) v.z = *z;
  return v;
}

/// `v` with every component whose argument holds a value replaced by it.
inline Vec2 SetVector(Vec2 v, std::optional<float> x = std::nullopt, std::optional<float> y = std::nullopt) {
  if (x) v.x = *x;
  if (y) v.y = *y;
  return v;
}

}  // namespace VectorExtension
