#pragma once
/// Inside of the navigation mesh: heights of the built mesh put back onto the
/// triangles it was built from. The voxels round every surface up to the next
/// cell, so a mesh straight out of the pipeline floats up to a cell above the
/// floor, and so would everything that stands on it.
#include <vector>

#include "core/math.h"

class dtNavMesh;

namespace nav_detail {

/// Moves every vertex of `mesh` (polygon corners and height detail) onto the
/// walkable triangle right under or over it, the one nearest in height
/// within `reach`; a vertex with no such triangle keeps its height.
/// `walkableSlope` (degrees) tells walkable triangles from the rest.
void SettleOnSource(dtNavMesh& mesh, const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                    float walkableSlope, float reach);

}  // namespace nav_detail
