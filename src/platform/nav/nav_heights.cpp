/*
 * Files the walkable source triangles under the 2 m plan cells their bounds touch, then moves the
 * vertices of each tile in place, straight in Detour's arrays. A vertex needs to look in its own
 * cell only, because a triangle is filed under every cell its bounds overlap. Only y changes.
 */
#include "platform/nav/nav_heights.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace nav_detail {
namespace {

// Grid cell (metres) of the triangle lookup.
constexpr float kCell = 2.f;

struct Tri {
  Vec3 a, b, c;
};

// The unsigned cast keeps a negative z from sign-extending over x in the upper half, so (0, -1)
// and (-1, -1) get different keys.
long long Key(int x, int z) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned int>(z); }
int CellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }

/// Height of the triangle's plane at (x, z) when the point lies over it.
std::optional<float> HeightOver(const Tri& t, float x, float z) {
  const float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
  // Upright or degenerate triangles have no area in plan, and the divisions by d below would blow
  // up.
  if (std::abs(d) < 1e-12f) return std::nullopt;
  const float u = ((t.b.z - t.c.z) * (x - t.c.x) + (t.c.x - t.b.x) * (z - t.c.z)) / d;
  const float v = ((t.c.z - t.a.z) * (x - t.c.x) + (t.a.x - t.c.x) * (z - t.c.z)) / d;
  const float w = 1 - u - v;
  constexpr float kEdge = -1e-4f;  // points on a shared edge belong to both
  if (u < kEdge || v < kEdge || w < kEdge) return std::nullopt;
  return u * t.a.y + v * t.b.y + w * t.c.y;
}

}  // namespace

void SettleOnSource(dtNavMesh& mesh, const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                    float walkableSlope, float reach) {
  // At 45 degrees this is about 0.7070; the small slack keeps triangles lying exactly at the
  // limit.
  const float minUp = std::cos(std::clamp(walkableSlope, 0.f, 90.f) * math::kDeg2Rad) - 1e-4f;
  const int nv = static_cast<int>(vertices.size());
  std::vector<Tri> tris;
  std::unordered_map<long long, std::vector<int>> grid;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    int ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
    if (ia < 0 || ib < 0 || ic < 0 || ia >= nv || ib >= nv || ic >= nv) continue;
    Tri t{vertices[ia], vertices[ib], vertices[ic]};
    Vec3 n = glm::cross(t.b - t.a, t.c - t.a);
    float len = math::Length(n);
    // The negated test also rejects a NaN length, and the division is reached only with a positive
    // one.
    if (!(len > 0) || !std::isfinite(len) || n.y / len < minUp) continue;
    const int id = static_cast<int>(tris.size());
    tris.push_back(t);
    const int x0 = CellOf(std::min({t.a.x, t.b.x, t.c.x})), x1 = CellOf(std::max({t.a.x, t.b.x, t.c.x}));
    const int z0 = CellOf(std::min({t.a.z, t.b.z, t.c.z})), z1 = CellOf(std::max({t.a.z, t.b.z, t.c.z}));
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) grid[Key(x, z)].push_back(id);
  }
  auto settle = [&](float* p) {
    auto cell = grid.find(Key(CellOf(p[0]), CellOf(p[2])));
    if (cell == grid.end()) return;
    // The gap starts at reach and shrinks: from 1.05 with reach 0.3, floors at 1.2 and 1.0 leave
    // 1.0.
    float best = p[1], bestGap = reach;
    for (int id : cell->second)
      if (auto h = HeightOver(tris[static_cast<std::size_t>(id)], p[0], p[2]); h && std::abs(*h - p[1]) <= bestGap) {
        bestGap = std::abs(*h - p[1]);
        best = *h;
      }
    p[1] = best;
  };
  // Detour's public getTile is the const one; the vertex arrays stay writable through the tile's
  // pointers.
  const dtNavMesh& m = mesh;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (!tile || !tile->header) continue;
    for (int v = 0; v < tile->header->vertCount; ++v) settle(&tile->verts[v * 3]);
    for (int v = 0; v < tile->header->detailVertCount; ++v) settle(&tile->detailVerts[v * 3]);
  }
}

}  // namespace nav_detail
