#pragma once
/// One seeded generator for the whole game, so that a run with a fixed seed
/// and frame time repeats exactly.
#include <cstdint>

#include "core/math.h"

class Random {
 public:
  static void Seed(std::uint64_t seed);
  /// Uniform float in [min, max].
  static float Range(float min, float max);
  /// Uniform int in [min, max).
  static int RangeInt(int min, int max);
  static float Value();  ///< uniform in [0, 1]
  static Vec3 OnUnitSphere();
  static Vec3 InsideUnitSphere();
};
