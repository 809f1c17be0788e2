#include "platform/nav/nav_mesh.h"

#include <cstring>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/nav/nav_build.h"
#include "platform/nav/nav_heights.h"
#include "platform/nav/nav_kept_tiles.h"

namespace {
// Search nodes of the mesh's own query; the crowd has its own query.
constexpr int kQueryNodes = 2048;
// How far a mesh vertex may sit from the surface it came from: a cell of
// rounding, the rise of a slope across a cell, and the detail's error.
float SettleReach(const NavMeshSettings& s) {
  const float ch = std::max(s.cellHeight, 1e-3f);
  const float slope = std::tan(std::clamp(s.agentSlope, 0.f, 60.f) * math::kDeg2Rad);
  return 3 * ch + 2 * std::max(s.cellSize, 1e-3f) * slope;
}
// Detour believes a tile's counts and lays its arrays out by them: a kept
// tile must be exactly as long as its header says before Detour reads it.
bool KeptTileAddsUp(const std::vector<std::uint8_t>& tile) {
  dtMeshHeader h;
  if (tile.size() < sizeof h) return false;
  std::memcpy(&h, tile.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  for (int n : {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                h.bvNodeCount, h.offMeshConCount})
    if (n < 0) return false;
  auto aligned = [](std::uint64_t bytes, std::int64_t count) {
    return (bytes * static_cast<std::uint64_t>(count) + 3) & ~3ull;
  };
  const std::uint64_t size = aligned(sizeof(dtMeshHeader), 1) + aligned(3 * sizeof(float), h.vertCount) +
                             aligned(sizeof(dtPoly), h.polyCount) + aligned(sizeof(dtLink), h.maxLinkCount) +
                             aligned(sizeof(dtPolyDetail), h.detailMeshCount) +
                             aligned(3 * sizeof(float), h.detailVertCount) + aligned(4, h.detailTriCount) +
                             aligned(sizeof(dtBVNode), h.bvNodeCount) +
                             aligned(sizeof(dtOffMeshConnection), h.offMeshConCount);
  return size == tile.size();
}
}  // namespace

void NavMesh::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(0xffff);
  filter_->setExcludeFlags(0);
}

NavMesh::~NavMesh() = default;

void NavMesh::Clear() {
  query_.reset();
  mesh_.reset();
}

bool NavMesh::Build(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const NavMeshSettings& settings,
                    const std::filesystem::path& keptTiles) {
  Clear();
  settings_ = settings;
  // Detour takes the data only when init succeeds.
  auto adopt = [](nav_detail::TileData tile) {
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
      dtFree(tile.data);
      mesh.reset();
    }
    return mesh;
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
  std::uint64_t key = 0;
  if (!keptTiles.empty()) {
    key = nav_kept_tiles::Key(vertices, indices, settings, nav_detail::BuilderIdentity());
    if (auto kept = nav_kept_tiles::Read(keptTiles, key); kept && KeptTileAddsUp(*kept)) {
      nav_detail::TileData tile;
      tile.data = static_cast<unsigned char*>(dtAlloc(kept->size(), DT_ALLOC_PERM));
      tile.size = static_cast<int>(kept->size());
      std::memcpy(tile.data, kept->data(), kept->size());
      // A tile Detour refuses is built afresh, as if there were no file.
      mesh = adopt(tile);
    }
  }
  if (!mesh) {
    std::string why;
    nav_detail::TileData tile = nav_detail::BuildTile(vertices, indices, settings, why);
    ++tilesBuilt_;
    if (!tile.data) {
      Log::Warning("Navigation mesh not built: " + why);
      return false;
    }
    // Kept as built: Detour writes its links into the bytes it takes.
    if (!keptTiles.empty()) nav_kept_tiles::Write(keptTiles, key, {tile.data, static_cast<std::size_t>(tile.size)});
    mesh = adopt(tile);
    if (!mesh) {
      Log::Warning("Navigation mesh not built: Detour refused the data");
      return false;
    }
  }
  // Feet on the floor: the voxels lifted every surface by up to a cell.
  nav_detail::SettleOnSource(*mesh, vertices, indices, settings.agentSlope, SettleReach(settings));
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
    Log::Warning("Navigation mesh not built: cannot make its query");
    return false;
  }
  climb_ = 0;
  const dtNavMesh& built = *mesh;  // Detour's non-const getTile is private
  for (int i = 0; i < built.getMaxTiles(); ++i)
    if (const dtMeshTile* t = built.getTile(i); t && t->header)
      climb_ = std::max(climb_, t->header->walkableClimb);
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  ++version_;
  return true;
}

namespace {

std::size_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

std::size_t SlotOf(Vec3 p, Vec3 h, std::size_t slots) {
  std::size_t k = 0;
  for (float f : {p.x, p.y, p.z, h.x, h.y, h.z}) k = (k ^ Bits(f)) * 0x9E3779B97F4A7C15ull;
  return (k >> 32) % slots;
}

/// Most points asked about lie on the mesh (an agent's feet, the player's),
/// and a box query visits every polygon in reach: a box of `kNearReach`
/// about the point is searched first, and its answer taken when it is
/// certainly the wide box's answer. `kNearMargin` covers the rounding of the
/// polygons' bounds and heights.
constexpr float kNearReach = 1.f, kNearMargin = 0.05f;

/// Whether the near box answers for the box of `halfExtents`; `ref` and
/// `nearest` get its answer.
bool NearestInNearBox(const dtNavMeshQuery& query, const dtQueryFilter& filter, float climb, Vec3 point,
                      Vec3 halfExtents, dtPolyRef& ref, float* nearest) {
  const Vec3 near = glm::min(halfExtents, Vec3(kNearReach, kNearReach + climb, kNearReach));
  if (near == halfExtents) return false;
  ref = 0;
  if (dtStatusFailed(query.findNearestPoly(&point.x, &near.x, &filter, &ref, nearest)) || ref == 0) return false;
  // Detour ranks a polygon by its distance or, for one right below or above
  // the point, by the height beyond the climb; either is at most `reach`,
  // the distance to the point found. Every polygon ranked no worse lies
  // within `reach` of the point, or within the climb and `reach` straight
  // below or above it: inside the near box, which so holds all the wide
  // box's rivals, met in the same order (the same tie goes first).
  const float reach = math::Distance(point, Vec3(nearest[0], nearest[1], nearest[2])) + kNearMargin;
  return reach <= std::min(near.x, near.z) && reach + climb <= near.y;
}

}  // namespace

NavHit NavMesh::FindNearestInBox(Vec3 point, Vec3 halfExtents) const {
  NavHit hit;
  if (!query_) return hit;
  Recent& seen = recent_[SlotOf(point, halfExtents, recent_.size())];
  if (seen.version == version_ && seen.point == point && seen.halfExtents == halfExtents) return seen.hit;
  dtPolyRef ref = 0;
  float nearest[3];
  if (!NearestInNearBox(*query_, *filter_, climb_, point, halfExtents, ref, nearest)) {
    ref = 0;
    dtStatus st = query_->findNearestPoly(&point.x, &halfExtents.x, filter_.get(), &ref, nearest);
    if (dtStatusFailed(st)) ref = 0;
  }
  if (ref != 0) {
    hit.found = true;
    hit.position = {nearest[0], nearest[1], nearest[2]};
    hit.distance = math::Distance(point, hit.position);
  }
  seen = {point, halfExtents, version_, hit};
  return hit;
}

NavHit NavMesh::FindNearest(Vec3 point, float radius) const {
  if (!(radius > 0) || !std::isfinite(radius)) return {};
  NavHit hit = FindNearestInBox(point, Vec3(radius));
  // The box reaches past the sphere in its corners.
  if (hit.found && hit.distance > radius) return {};
  return hit;
}

int NavMesh::PolygonCount() const {
  if (!mesh_) return 0;
  const dtNavMesh& m = *mesh_;
  int count = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* t = m.getTile(i);
    if (t && t->header) count += t->header->polyCount;
  }
  return count;
}
