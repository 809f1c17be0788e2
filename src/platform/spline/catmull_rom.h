#pragma once
/// Inside of the spline path: the centripetal Catmull-Rom curve through a
/// list of points, in the points' own space.
#include <vector>

#include "core/math.h"

namespace spline_detail {

struct CurvePoint {
  Vec3 position{0};
  /// Unit tangent, or zero where the curve stands still (repeated points).
  Vec3 tangent{0};
};

/// The point at `s` (0..1) of the span from p1 to p2, with p0 and p3 its
/// neighbours. Repeated points give finite results.
Vec3 SpanPoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float s);

/// `perSpan` points per span, from the first point to the last (which is
/// included). The ends continue the first and last spans straight on.
std::vector<CurvePoint> SampleCurve(const std::vector<Vec3>& points, int perSpan);

}  // namespace spline_detail
