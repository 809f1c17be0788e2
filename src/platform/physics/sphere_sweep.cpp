#include "platform/physics/sphere_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shape {

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();
/// How near a start counts as touching: Bullet's sweep advances until it is
/// this near.
constexpr float kTouching = 1e-3f;

/// First t in [0, 1] at which p + t d lies `r` from `c`; kNone if never.
/// The start is known to lie farther.
float RayBall(Vec3 p, Vec3 d, Vec3 c, float r) {
  const Vec3 m = p - c;
  const float a = glm::dot(d, d), b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
  if (a <= 0 || b >= 0) return kNone;  // standing still, or moving away
  const float disc = b * b - a * cc;
  if (disc < 0) return kNone;
  const float t = (-b - std::sqrt(disc)) / a;
  return t >= 0 && t <= 1 ? t : kNone;
}

/// First t in [0, 1] at which p + t d lies `r` from segment a0-a1; kNone if
/// never. The start is known to lie farther.
float RayCapsule(Vec3 p, Vec3 d, Vec3 a0, Vec3 a1, float r) {
  const Vec3 u = a1 - a0, m = p - a0;
  const float uu = glm::dot(u, u), md = glm::dot(m, u), nd = glm::dot(d, u);
  float best = kNone;
  if (uu > 0) {
    // The side: distance r from the infinite line, between the two ends.
    const float a = uu * glm::dot(d, d) - nd * nd, b = uu * glm::dot(m, d) - nd * md,
                c = uu * (glm::dot(m, m) - r * r) - md * md;
    if (a > 0) {
      const float disc = b * b - a * c;
      if (disc >= 0) {
        const float t = (-b - std::sqrt(disc)) / a, along = md + t * nd;
        if (t >= 0 && t <= 1 && along >= 0 && along <= uu) best = t;
      }
    }
  }
  // The rounded ends.
  best = std::min(best, RayBall(p, d, a0, r));
  if (uu > 0) best = std::min(best, RayBall(p, d, a1, r));
  return best;
}

Vec3 SegmentPoint(Vec3 q, Vec3 a0, Vec3 a1) {
  const Vec3 u = a1 - a0;
  const float uu = glm::dot(u, u);
  return uu > 0 ? a0 + u * std::clamp(glm::dot(q - a0, u) / uu, 0.f, 1.f) : a0;
}

std::optional<SweepContact> Contact(float t, Vec3 centre, Vec3 nearest) {
  if (t == kNone) return std::nullopt;
  const Vec3 n = math::SafeNormalize(centre - nearest);
  if (n == Vec3(0)) return std::nullopt;
  return SweepContact{t, n};
}

/// How the sweep starts against a shape whose core's nearest point to the
/// start is `nearest`, grown by `r`.
enum class Start { Apart, Touching, Inside };
Start StartOf(Vec3 p, Vec3 d, Vec3 nearest, float r, Vec3& normal) {
  const float gap = math::Distance(p, nearest);
  if (gap > r + kTouching) return Start::Apart;
  normal = gap > 0 ? (p - nearest) / gap : Vec3(0);
  // Touching and heading in: met at once. Deeper in, or leaving: passed through.
  return gap >= r - kTouching && glm::dot(d, normal) < 0 ? Start::Touching : Start::Inside;
}

std::optional<SweepContact> SweepCapsule(Vec3 p, Vec3 d, Vec3 a0, Vec3 a1, float r) {
  Vec3 n;
  switch (StartOf(p, d, SegmentPoint(p, a0, a1), r, n)) {
    case Start::Touching: return SweepContact{0.f, n};
    case Start::Inside: return std::nullopt;
    case Start::Apart: break;
  }
  const float t = RayCapsule(p, d, a0, a1, r);
  const Vec3 at = p + d * t;
  return Contact(t, at, SegmentPoint(at, a0, a1));
}

/// A box of half extents `core` grown by `r` on every side, its edges and
/// corners rounded (what a sphere of `r` touches a box at): the slab test of
/// the grown box finds where the sweep enters it, and that point's region
/// says whether the entry is a face's (the answer) or lies by an edge or a
/// corner, where the rounding is the capsule along that edge (or the three
/// that meet at that corner).
std::optional<SweepContact> SweepRoundedBox(Vec3 p, Vec3 d, Vec3 core, float r) {
  Vec3 n;
  switch (StartOf(p, d, glm::clamp(p, -core, core), r, n)) {
    case Start::Touching: return SweepContact{0.f, n};
    case Start::Inside: return std::nullopt;
    case Start::Apart: break;
  }
  float enter = 0, leave = 1;
  for (int i = 0; i < 3; ++i) {
    const float lo = -core[i] - r, hi = core[i] + r;
    if (d[i] == 0) {
      if (p[i] < lo || p[i] > hi) return std::nullopt;
      continue;
    }
    float a = (lo - p[i]) / d[i], b = (hi - p[i]) / d[i];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return std::nullopt;
  }
  const Vec3 q = p + d * enter;
  int outside = 0;
  Vec3 corner(0);
  for (int i = 0; i < 3; ++i) {
    const float side = q[i] > core[i] ? 1.f : q[i] < -core[i] ? -1.f : 0.f;
    corner[i] = side * core[i];
    if (side != 0) ++outside;
  }
  float t = kNone;
  if (outside <= 1) {
    t = enter;
  } else if (outside == 2) {
    Vec3 a0 = corner, a1 = corner;
    for (int i = 0; i < 3; ++i)
      if (q[i] >= -core[i] && q[i] <= core[i]) {
        a0[i] = -core[i];
        a1[i] = core[i];
      }
    t = RayCapsule(p, d, a0, a1, r);
  } else {
    for (int i = 0; i < 3; ++i) {
      Vec3 other = corner;
      other[i] = -corner[i];
      t = std::min(t, RayCapsule(p, d, corner, other, r));
    }
  }
  const Vec3 at = p + d * t;
  return Contact(t, at, glm::clamp(at, -core, core));
}

}  // namespace

SweepTarget SweepTargetOf(const ScaledShape& s, float margin) {
  SweepTarget t;
  switch (s.kind) {
    case ShapeKind::Sphere:
      t.core = SweepTarget::Core::Point;
      t.rounding = s.radius;
      break;
    case ShapeKind::Capsule:
      t.core = SweepTarget::Core::Segment;
      t.halfSegment[std::clamp(s.axis, 0, 2)] = s.halfSegment;
      t.rounding = s.radius;
      break;
    case ShapeKind::Box: {
      const float m = std::clamp(margin, 0.f, std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}));
      t.core = SweepTarget::Core::Box;
      t.halfExtents = s.halfExtents - Vec3(m);
      t.rounding = m;
      break;
    }
    case ShapeKind::Mesh: {
      // A hull is a box when its points are exactly its bounds' eight corners.
      if (!s.convex || s.vertices.empty()) break;
      Vec3 lo = s.vertices[0], hi = s.vertices[0];
      for (const Vec3& v : s.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
      const float tolerance = 1e-5f * std::max(1.f, math::Length(hi - lo));
      int corners = 0;
      for (const Vec3& v : s.vertices) {
        int at = 0;
        for (int i = 0; i < 3; ++i) {
          if (std::abs(v[i] - lo[i]) <= tolerance) continue;
          if (std::abs(v[i] - hi[i]) > tolerance) return t;  // a point off the corners
          at |= 1 << i;
        }
        corners |= 1 << at;
      }
      if (corners != 0xff) break;  // some corner missing: a wedge, say
      t.core = SweepTarget::Core::Box;
      t.centre = (lo + hi) * 0.5f;
      t.halfExtents = (hi - lo) * 0.5f;
      t.rounding = std::max(margin, 0.f);
      break;
    }
  }
  return t;
}

std::optional<SweepContact> SweepSphere(const SweepTarget& t, Vec3 from, Vec3 to, float radius) {
  float bound = 0;
  switch (t.core) {
    case SweepTarget::Core::None: return std::nullopt;
    case SweepTarget::Core::Point: break;
    case SweepTarget::Core::Segment: bound = math::Length(t.halfSegment); break;
    case SweepTarget::Core::Box: bound = math::Length(t.halfExtents); break;
  }
  from -= t.centre;
  to -= t.centre;
  const float reach = t.rounding + radius;
  // A long sweep squares lengths of tens of metres, which leaves a bullet's
  // radius to rounding: start it instead where it comes within reach of the
  // core's bounds (no part before that can touch it).
  const Vec3 d = to - from;
  const float length = math::Length(d);
  float skip = 0;
  if (length > 0) {
    const float nearest = -glm::dot(from, d) / (length * length);
    skip = std::clamp(nearest - (bound + reach + 0.1f) / length, 0.f, 1.f);
  }
  const Vec3 start = from + d * skip, rest = to - start;
  std::optional<SweepContact> c;
  switch (t.core) {
    case SweepTarget::Core::None: break;
    case SweepTarget::Core::Point: c = SweepCapsule(start, rest, Vec3(0), Vec3(0), reach); break;
    case SweepTarget::Core::Segment: c = SweepCapsule(start, rest, -t.halfSegment, t.halfSegment, reach); break;
    case SweepTarget::Core::Box: c = SweepRoundedBox(start, rest, t.halfExtents, reach); break;
  }
  if (c) c->fraction = skip + c->fraction * (1 - skip);
  return c;
}

}  // namespace shape
