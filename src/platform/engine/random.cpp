/*
 * Draws all values from one global 64-bit state, so the same seed and order of calls repeat the
 * same sequence.
 */
#include "platform/engine/random.h"

#include <cmath>

namespace {
// xoshiro-style splitmix64: small, fast and identical on every platform,
// unlike the standard library's distributions.
std::uint64_t state = 0x9E3779B97F4A7C15ull;
std::uint64_t Next() {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// The top 24 bits fit a float exactly, so the result stays below 1.
float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
}  // namespace

void Random::Seed(std::uint64_t seed) { state = seed * 0x2545F4914F6CDD1Dull + 1; }
float Random::Value() { return Unit(); }
float Random::Range(float min, float max) { return min + (max - min) * Unit(); }
int Random::RangeInt(int min, int max) {
  // An empty range returns min without advancing the state; otherwise max is excluded: (3, 6)
  // gives 3 to 5.
  if (max <= min) return min;
  return min + static_cast<int>(Next() % static_cast<std::uint64_t>(max - min));
}
Vec3 Random::OnUnitSphere() {
  float z = Range(-1.f, 1.f);
  float a = Range(0.f, 2.f * math::kPi);
  float r = std::sqrt(std::max(0.f, 1.f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}
Vec3 Random::InsideUnitSphere() {
  // Volume grows with the radius cubed; without the cube root, points would crowd the centre.
  float r = std::cbrt(Unit());
  return OnUnitSphere() * r;
}
