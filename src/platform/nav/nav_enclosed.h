#pragma once
/// Inside of the navigation build. The voxeliser sees surfaces, not volumes:
/// the floor inside a closed box taller than an agent looks like a walled
/// room. This pass drops every walkable patch that lies inside a closed
/// solid, so that no nearest-point query or path ends inside an obstacle.
#include <vector>

#include "core/math.h"

struct rcCompactHeightfield;

namespace nav_detail {

/// Marks the walkable spans of patches enclosed by the triangles as not
/// walkable. `tris` holds three vertex indices per triangle, wound so that
/// cross(b - a, c - a) points out of the solid.
void DropEnclosedPatches(rcCompactHeightfield& chf, const std::vector<Vec3>& vertices, const std::vector<int>& tris);

/// Whether a point lies inside the closed surfaces: the sum over the
/// triangles straight above it of +1 for each that faces up (a solid's top,
/// seen from inside) and -1 for each that faces down (a solid's bottom, seen
/// from below) is positive.
bool InsideSolid(Vec3 p, const std::vector<Vec3>& vertices, const std::vector<int>& tris);

}  // namespace nav_detail
