#pragma once
/// A quick answer, ahead of Bullet's exact sweep, for the many candidates a
/// cast meets that it passes by: in a crowd a sight line runs past dozens of
/// limbs whose bounding boxes it crosses, and each exact test of a sphere
/// against a capsule or a box costs thousands of instructions.
#include "core/math.h"
#include "platform/physics/shape.h"

namespace shape {

/// True when a sphere of `radius` moved from `from` to `to`, both in the
/// shape's frame, stays farther than `slack` from the shape all the way: the
/// exact sweep cannot meet it. False whenever that is not certain, so a
/// caller that skips on true loses no hit: meshes are never ruled out, nor
/// are rays (radius 0), which Bullet's ray test reports on boxes several
/// centimetres off along a long ray.
bool SweepMisses(const ScaledShape& s, Vec3 from, Vec3 to, float radius, float slack);

}  // namespace shape
