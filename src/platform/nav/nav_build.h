#pragma once
/// Inside of the navigation mesh: the voxel pipeline that turns triangles
/// into Detour tile data. NavMesh::Build is the public entry point.
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/nav/nav_mesh.h"

namespace nav_detail {

/// Detour tile data made with dtAlloc; whoever takes it frees it with dtFree
/// (dtNavMesh does when initialised with DT_TILE_FREE_DATA).
struct TileData {
  unsigned char* data = nullptr;
  int size = 0;
};

/// Runs the voxel pipeline. On failure returns no data and says why in `why`
/// (nothing walkable is a failure too).
TileData BuildTile(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const NavMeshSettings& s,
                   std::string& why);

}  // namespace nav_detail
