#include "platform/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/nav/nav_build.h"
#include "platform/nav/nav_heights.h"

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

bool NavMesh::Build(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                    const NavMeshSettings& settings) {
  Clear();
  settings_ = settings;
  std::string why;
  nav_detail::TileData tile = nav_detail::BuildTile(vertices, indices, settings, why);
  if (!tile.data) {
    Log::Warning("Navigation mesh not built: " + why);
    return false;
  }
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
    // init takes the data only when it succeeds.
    dtFree(tile.data);
    Log::Warning("Navigation mesh not built: Detour refused the data");
    return false;
  }
  // Feet on the floor: the voxels lifted every surface by up to a cell.
  nav_detail::SettleOnSource(*mesh, vertices, indices, settings.agentSlope, SettleReach(settings));
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
    Log::Warning("Navigation mesh not built: cannot make its query");
    return false;
  }
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  ++version_;
  return true;
}

NavHit NavMesh::FindNearestInBox(Vec3 point, Vec3 halfExtents) const {
  NavHit hit;
  if (!query_) return hit;
  dtPolyRef ref = 0;
  float nearest[3];
  dtStatus st = query_->findNearestPoly(&point.x, &halfExtents.x, filter_.get(), &ref, nearest);
  if (dtStatusFailed(st) || ref == 0) return hit;
  hit.found = true;
  hit.position = {nearest[0], nearest[1], nearest[2]};
  hit.distance = math::Distance(point, hit.position);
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
