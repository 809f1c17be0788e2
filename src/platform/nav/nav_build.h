#pragma once
/// Inside of the navigation mesh: the voxel pipeline that turns triangles
/// into Detour tile data. NavMesh::Build is the public entry point.
#include <cstdint>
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

/// Raise it with any change here that could make BuildTile give other bytes
/// for the same input (a step of the pipeline, a parameter worked out
/// otherwise, the tile's layout): meshes kept by an older build are then
/// not read back.
constexpr std::uint32_t kTileFormat = 1;

/// Names this build of the pipeline, for the keys of kept tiles: kTileFormat,
/// Detour's data version, and the bytes BuildTile makes of a small probe
/// level, so that a Recast built or linked otherwise, or arithmetic that
/// rounds otherwise, does not hand back tiles it would not build. Worked out
/// once a process, on first use.
std::uint64_t BuilderIdentity();

}  // namespace nav_detail
