#include "platform/physics/sweep_reject.h"

#include <algorithm>
#include <cmath>

namespace shape {

namespace {

/// Squared distance between segments p0-p1 and q0-q1 (either may be a point).
float SegmentSegmentDistance2(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1) {
  constexpr float kTiny = 1e-12f;
  const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) {
    // both points
  } else if (a <= kTiny) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  const Vec3 gap = (p0 + d1 * s) - (q0 + d2 * t);
  return glm::dot(gap, gap);
}

/// True when segment from-to misses the box of half extents `h` centred on
/// the origin (slab test).
bool SegmentMissesBox(Vec3 from, Vec3 to, Vec3 h) {
  const Vec3 d = to - from;
  float enter = 0, leave = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (from[i] < -h[i] || from[i] > h[i]) return true;
      continue;
    }
    float a = (-h[i] - from[i]) / d[i], b = (h[i] - from[i]) / d[i];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return true;
  }
  return false;
}

}  // namespace

bool SweepMisses(const ScaledShape& s, Vec3 from, Vec3 to, float radius, float slack) {
  if (!(radius > 0)) return false;
  const float reach = radius + std::max(slack, 0.f);
  switch (s.kind) {
    case ShapeKind::Sphere: {
      const float r = s.radius + reach;
      return SegmentSegmentDistance2(from, to, Vec3(0), Vec3(0)) > r * r;
    }
    case ShapeKind::Capsule: {
      Vec3 axis(0);
      axis[std::clamp(s.axis, 0, 2)] = s.halfSegment;
      const float r = s.radius + reach;
      return SegmentSegmentDistance2(from, to, -axis, axis) > r * r;
    }
    case ShapeKind::Box:
      // Everything within `reach` of the box lies inside the box grown by
      // `reach` on every side.
      return SegmentMissesBox(from, to, s.halfExtents + Vec3(reach));
    case ShapeKind::Mesh:
      return false;
  }
  return false;
}

}  // namespace shape
