#pragma once
/// Where a moving sphere first touches a box, a ball or a capsule, worked
/// out in closed form. Bullet answers the same question for any two convex
/// shapes by stepping closer and closer (its conservative advancement, each
/// step a GJK distance query), which costs thousands of instructions a
/// candidate; every bullet's step and every sight line ends on a body part or
/// a wall, so the casts ask it all the time.
#include <optional>

#include "core/math.h"
#include "platform/physics/shape.h"

namespace shape {

struct SweepContact {
  float fraction;  ///< along the sweep, 0 to 1
  Vec3 normal;     ///< unit, in the shape's frame, out of the shape
};

/// A collider's shape as a sweep meets it: a core (a point, a segment or a
/// box, about `centre` in the shape's frame) grown by `rounding`, which is
/// how Bullet holds every shape it answers for in closed form: a ball is its
/// centre grown by its radius, a capsule its segment grown by its radius, a
/// box its extents less its collision margin grown by the margin, and a
/// convex mesh of a box's eight corners those corners grown by the hull's
/// margin (a gun's frame, a head's pieces).
struct SweepTarget {
  enum class Core { None, Point, Segment, Box };
  Core core = Core::None;  ///< None: Bullet answers
  Vec3 centre{0};
  Vec3 halfExtents{0};  ///< Box
  Vec3 halfSegment{0};  ///< Segment: from the centre to one end
  float rounding = 0;
};

/// The target for a shape whose Bullet shape has collision margin `margin`.
SweepTarget SweepTargetOf(const ScaledShape& s, float margin);

/// The first touch of a sphere of `radius` moved from `from` to `to` (in the
/// shape's frame) with the target. A sphere that starts within a millimetre
/// of it and moves into it touches it at once, as Bullet's sweep says. None
/// when the sweep misses, when it starts deeper in (a cast passes through
/// what it starts in), or when the target is Bullet's to answer.
std::optional<SweepContact> SweepSphere(const SweepTarget& t, Vec3 from, Vec3 to, float radius);

}  // namespace shape
