/*
 * Turns a triangle list into one Detour tile with Recast: clean the input, voxelise, filter,
 * compact, erode, split into regions, trace outlines, build polygons and height detail, then pack.
 * Each stage reads what the one before it left, so the order matters. A failing stage ends the
 * build with a reason in `why` and an empty TileData, and the unique_ptr holders free the
 * intermediate objects on each way out. BuilderIdentity sends a small fixed level through the same
 * pipeline and hashes the bytes, so its value follows what BuildTile really produces.
 */
#include "platform/nav/nav_build.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/nav/nav_enclosed.h"
#include "platform/nav/nav_kept_tiles.h"

namespace nav_detail {
namespace {

// Recast allocates these objects with its own functions, so each holder must call the matching
// free function and not delete.
struct FreeHeightfield {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Every walkable polygon carries this flag; the query filter includes all flags.
constexpr unsigned short kWalkFlag = 1;
// Six is the most vertices a Detour polygon can hold; packing refuses a larger count.
constexpr int kVertsPerPoly = 6;

}  // namespace

TileData BuildTile(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const NavMeshSettings& s,
                   std::string& why) {
  // Keep only well-formed triangles with finite corners.
  const int nv = static_cast<int>(vertices.size());
  std::vector<int> tris;
  tris.reserve(indices.size());
  // One or two indices left over at the end are ignored: with 7 indices the loop takes 0 to 2 and
  // 3 to 5, then stops.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // This range check has to come before the finite test, which reads the vertices through these
    // indices.
    if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
    bool finite = true;
    for (int k : {a, b, c})
      for (int d = 0; d < 3; ++d) finite = finite && std::isfinite(vertices[k][d]);
    if (!finite) continue;
    tris.insert(tris.end(), {a, b, c});
  }
  const int nt = static_cast<int>(tris.size() / 3);
  if (nt == 0) {
    why = "no triangles";
    return {};
  }
  // At least one triangle passed the index check, so there is a first vertex to point at.
  const float* verts = &vertices[0].x;
  static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 must be three packed floats");

  float bmin[3], bmax[3];
  bmin[0] = bmin[1] = bmin[2] = std::numeric_limits<float>::max();
  bmax[0] = bmax[1] = bmax[2] = -std::numeric_limits<float>::max();
  // The bounds come from the kept triangles only, so a stray or non-finite vertex that no kept
  // triangle uses cannot stretch the grid.
  for (int k : tris)
    for (int d = 0; d < 3; ++d) {
      bmin[d] = std::min(bmin[d], vertices[k][d]);
      bmax[d] = std::max(bmax[d], vertices[k][d]);
    }
  // Room above the highest surface for an agent standing on it.
  bmax[1] += s.agentHeight;

  float cs = std::max(s.cellSize, 1e-3f);
  const float ch = std::max(s.cellHeight, 1e-3f);
  const float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
  // Caps the cells along the longer side by making them larger: 500 units at 0.1 would need 5000
  // cells, so a cap of 1000 raises the cell size to 0.5. A cap of 0 or less turns this off.
  // Everything below must use cs, not s.cellSize.
  if (s.maxGridCells > 0 && extent / cs > static_cast<float>(s.maxGridCells)) cs = extent / s.maxGridCells;

  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = s.agentSlope;
  // Height and radius round up and climb rounds down, so that the voxel agent is never smaller or
  // more agile than the real one. With cells 0.25 high, a height of 1.8 becomes 8 cells and a
  // climb of 0.6 becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cs);
  cfg.maxSimplificationError = s.maxEdgeError;
  // Region areas are given in square units and Recast wants cells: 2 square units at a cell size
  // of 0.25 are 32 cells.
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cs * cs));
  cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cs * cs));
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.detailSampleDist = cs * 6;
  // Finer than a cell: where a ramp meets the floor the detail must follow
  // the bend, or feet sink in or float there.
  cfg.detailSampleMaxError = ch * 0.2f;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Geometry thinner than half a cell, such as a single wall along an axis, rounds to 0 cells; the
  // grid needs at least one.
  cfg.width = std::max(cfg.width, 1);
  cfg.height = std::max(cfg.height, 1);

  rcContext ctx(false);

  std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    why = "cannot allocate the voxel grid";
    return {};
  }
  // Areas start at 0, which is Recast's unwalkable area. Marking changes only triangles within the
  // slope limit, so steep ones are still voxelised, but as obstacles.
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
    why = "cannot voxelise the triangles";
    return {};
  }
  // This filter can make a span walkable again, so it runs before the two that only take
  // walkability away; run later, it could undo their work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    why = "cannot compact the voxels";
    return {};
  }
  solid.reset();
  // Shrinking the area by the agent's radius lets paths treat the agent as a point while its body
  // stays clear of walls.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    why = "cannot erode the walkable area";
    return {};
  }
  // Regions, outlines and polygons all derive from the field as it stands here; a patch dropped
  // any later would already have its region.
  DropEnclosedPatches(*chf, vertices, tris);
  if (!rcBuildDistanceField(&ctx, *chf) || !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    why = "cannot partition the walkable area";
    return {};
  }
  std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    why = "cannot trace the region outlines";
    return {};
  }
  std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    why = "cannot build polygons";
    return {};
  }
  std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    why = "cannot build the height detail";
    return {};
  }
  // Recast does not treat an empty polygon mesh as an error, so it is caught here, where the
  // reason can still be named.
  if (pmesh->npolys == 0) {
    why = "nothing walkable";
    return {};
  }
  // Detour stores vertex indices in 16 bits and refuses to pack 0xffff vertices or more.
  if (pmesh->nverts >= 0xffff) {
    why = "too many vertices for one tile (use coarser cells)";
    return {};
  }
  // A polygon left with flag 0 matches no include mask, so queries never pass through it.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the cell counts of the same names in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  TileData out;
  // Packing copies the arrays that params points to into a new buffer, so pmesh and dmesh may be
  // freed on return.
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
    why = "cannot pack the navigation data";
    return {};
  }
  return out;
}

namespace {

/// A floor with a crate, a ramp and a ledge on it: every stage of the
/// pipeline has something to do (carving, slopes, regions, detail), at
/// coarse cells: about a seventieth of a level's build.
void ProbeLevel(std::vector<Vec3>& v, std::vector<int>& idx) {
  // Corners are indexed as 0, 2, 1 and 0, 3, 2 so that the floor's normals point up; Recast would
  // not count downward faces as walkable.
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const int base = static_cast<int>(v.size());
    v.insert(v.end(), {a, b, c, d});
    idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  };
  quad({-4, 0, -4}, {4, 0, -4}, {4, 0, 4}, {-4, 0, 4});                // floor
  quad({-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1});                // crate top, too high to climb
  quad({-1, 0, -1}, {-1, 1, -1}, {1, 1, -1}, {1, 0, -1});              // and one of its sides
  quad({2, 0, -3}, {3.5f, 0, -3}, {3.5f, 0.8f, 0}, {2, 0.8f, 0});      // ramp up to
  quad({2, 0.8f, 0}, {3.5f, 0.8f, 0}, {3.5f, 0.8f, 3}, {2, 0.8f, 3});  // a ledge
}

}  // namespace

std::uint64_t BuilderIdentity() {
  // A function-local static is initialised once even if several threads arrive together, so the
  // probe is built a single time.
  static const std::uint64_t identity = [] {
    std::vector<Vec3> v;
    std::vector<int> idx;
    ProbeLevel(v, idx);
    // The other settings keep their defaults, so changing a default in NavMeshSettings can change
    // the identity as well.
    NavMeshSettings s;
    s.cellSize = 0.4f;  // coarse: the probe is about how, not how finely
    std::string why;
    TileData probe = BuildTile(v, idx, s, why);
    const std::uint64_t versions[] = {kTileFormat, static_cast<std::uint64_t>(DT_NAVMESH_VERSION)};
    std::uint64_t h = nav_kept_tiles::Hash({reinterpret_cast<const std::uint8_t*>(versions), sizeof versions});
    // The first hash goes in as the second argument, which chains the version numbers and the tile
    // bytes into one value.
    h = nav_kept_tiles::Hash({probe.data, static_cast<std::size_t>(probe.size)}, h);
    // No dtNavMesh takes over the probe's bytes, so they are freed here.
    dtFree(probe.data);
    return h;
  }();
  return identity;
}

}  // namespace nav_detail
