#include "platform/nav/nav_enclosed.h"

#include <Recast.h>

#include <cmath>

namespace nav_detail {

bool InsideSolid(Vec3 p, const std::vector<Vec3>& vertices, const std::vector<int>& tris) {
  int winding = 0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vec3 a = vertices[tris[i]], b = vertices[tris[i + 1]], c = vertices[tris[i + 2]];
    // Signed area in plan; walls (no area in plan) are never straight above.
    float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    if (std::abs(area) < 1e-12f) continue;
    float u = ((b.x - p.x) * (c.z - p.z) - (c.x - p.x) * (b.z - p.z)) / area;
    float v = ((c.x - p.x) * (a.z - p.z) - (a.x - p.x) * (c.z - p.z)) / area;
    float w = 1 - u - v;
    if (u < 0 || v < 0 || w < 0) continue;
    float y = u * a.y + v * b.y + w * c.y;
    if (y <= p.y) continue;
    // cross(b - a, c - a).y has the sign opposite to the plan area above.
    winding += area < 0 ? 1 : -1;
  }
  return winding > 0;
}

void DropEnclosedPatches(rcCompactHeightfield& chf, const std::vector<Vec3>& vertices, const std::vector<int>& tris) {
  const int w = chf.width, h = chf.height;
  std::vector<int> spanX(static_cast<std::size_t>(chf.spanCount)), spanZ(spanX.size());
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      const rcCompactCell& cell = chf.cells[x + z * w];
      for (unsigned i = cell.index, n = cell.index + cell.count; i < n; ++i) {
        spanX[i] = x;
        spanZ[i] = z;
      }
    }
  // Flood each connected walkable patch; one point decides for all of it,
  // since a patch inside a closed solid cannot reach out through its walls.
  std::vector<char> seen(spanX.size(), 0);
  std::vector<int> patch, stack;
  for (int start = 0; start < chf.spanCount; ++start) {
    if (seen[start] || chf.areas[start] == RC_NULL_AREA) continue;
    patch.clear();
    stack.assign(1, start);
    seen[start] = 1;
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      patch.push_back(i);
      const rcCompactSpan& s = chf.spans[i];
      for (int dir = 0; dir < 4; ++dir) {
        if (rcGetCon(s, dir) == RC_NOT_CONNECTED) continue;
        int ax = spanX[i] + rcGetDirOffsetX(dir), az = spanZ[i] + rcGetDirOffsetY(dir);
        int ai = static_cast<int>(chf.cells[ax + az * w].index) + rcGetCon(s, dir);
        if (seen[ai] || chf.areas[ai] == RC_NULL_AREA) continue;
        seen[ai] = 1;
        stack.push_back(ai);
      }
    }
    // Half a voxel above the floor, off the cell centre by an odd fraction so
    // that the point never sits on the shared edge of two triangles.
    const int i = patch.front();
    Vec3 p(chf.bmin[0] + (static_cast<float>(spanX[i]) + 0.5137f) * chf.cs,
           chf.bmin[1] + (static_cast<float>(chf.spans[i].y) + 0.5f) * chf.ch,
           chf.bmin[2] + (static_cast<float>(spanZ[i]) + 0.4713f) * chf.cs);
    if (!InsideSolid(p, vertices, tris)) continue;
    for (int k : patch) chf.areas[k] = RC_NULL_AREA;
  }
}

}  // namespace nav_detail
