#include "platform/spline/catmull_rom.h"

#include <algorithm>
#include <cmath>

namespace spline_detail {
namespace {

// Knot spacing never falls below this, so that repeated points divide by
// something; the span between them then collapses onto the point.
constexpr float kMinKnot = 1e-4f;

float Knot(Vec3 a, Vec3 b) { return std::max(std::sqrt(math::Length(b - a)), kMinKnot); }

Vec3 Mix(Vec3 a, Vec3 b, float ta, float tb, float u) { return (a * (tb - u) + b * (u - ta)) / (tb - ta); }

}  // namespace

Vec3 SpanPoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float s) {
  // Barry and Goldman's pyramid with centripetal knots (square root of the
  // chord length).
  const float t0 = 0;
  const float t1 = t0 + Knot(p0, p1);
  const float t2 = t1 + Knot(p1, p2);
  const float t3 = t2 + Knot(p2, p3);
  const float u = t1 + (t2 - t1) * s;
  Vec3 a1 = Mix(p0, p1, t0, t1, u);
  Vec3 a2 = Mix(p1, p2, t1, t2, u);
  Vec3 a3 = Mix(p2, p3, t2, t3, u);
  Vec3 b1 = Mix(a1, a2, t0, t2, u);
  Vec3 b2 = Mix(a2, a3, t1, t3, u);
  return Mix(b1, b2, t1, t2, u);
}

std::vector<CurvePoint> SampleCurve(const std::vector<Vec3>& points, int perSpan) {
  std::vector<CurvePoint> out;
  const std::size_t n = points.size();
  if (n == 0) return out;
  if (n == 1) {
    out.push_back({points[0], Vec3(0)});
    return out;
  }
  perSpan = std::max(perSpan, 1);
  auto at = [&](std::ptrdiff_t i) -> Vec3 {
    // Mirror the neighbours beyond the ends.
    if (i < 0) return 2.f * points[0] - points[1];
    if (i >= static_cast<std::ptrdiff_t>(n)) return 2.f * points[n - 1] - points[n - 2];
    return points[static_cast<std::size_t>(i)];
  };
  constexpr float kStep = 1e-3f;
  out.reserve((n - 1) * static_cast<std::size_t>(perSpan) + 1);
  for (std::size_t span = 0; span + 1 < n; ++span) {
    auto i = static_cast<std::ptrdiff_t>(span);
    Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    const int count = span + 2 == n ? perSpan + 1 : perSpan;
    for (int k = 0; k < count; ++k) {
      float s = static_cast<float>(k) / static_cast<float>(perSpan);
      CurvePoint cp;
      cp.position = k == perSpan ? p2 : (k == 0 ? p1 : SpanPoint(p0, p1, p2, p3, s));
      float lo = std::max(s - kStep, 0.f), hi = std::min(s + kStep, 1.f);
      cp.tangent = math::SafeNormalize(SpanPoint(p0, p1, p2, p3, hi) - SpanPoint(p0, p1, p2, p3, lo));
      out.push_back(cp);
    }
  }
  return out;
}

}  // namespace spline_detail
