#include "app/autoplay_route.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "platform/engine/node.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace {
constexpr int kSearchNodes = 2048;
constexpr int kMaxPolys = 256;
constexpr int kMaxCorners = 8;
/// How far above and below a point its mesh polygon is looked for.
const float kHalfExtents[3] = {2.f, 4.f, 2.f};
/// A corner closer than this (flat) is reached; the next one is the aim.
constexpr float kReached = 0.35f;

}  // namespace

void AutoplayRoute::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

AutoplayRoute::AutoplayRoute() = default;
AutoplayRoute::~AutoplayRoute() = default;

bool AutoplayRoute::BuildClearMesh(LayerMask layers, NavMeshSettings settings) {
  DropClearMesh();
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  PhysicsWorld::Get().CollectTriangles(layers, vertices, indices);
  settings.agentRadius = std::max(settings.agentRadius, kClearance);
  auto mesh = std::make_unique<NavMesh>();
  // The bot's wider mesh is built at every level it plays, like the level's own.
  if (!mesh->Build(vertices, indices, settings, Navigation::KeptMeshes())) return false;
  clear_ = std::move(mesh);
  return true;
}

const NavMesh* AutoplayRoute::ClearMesh() const { return clear_.get(); }

void AutoplayRoute::DropClearMesh() {
  if (queryMesh_ == clear_.get()) query_.reset();
  clear_.reset();
}

std::optional<Vec3> AutoplayRoute::NextCorner(const NavMesh& mesh, Vec3 from, Vec3 to, bool wholeWay) {
  if (mesh.Empty()) return std::nullopt;
  // A query of our own: the crowd's path requests keep their state in theirs.
  if (!query_ || queryMesh_ != &mesh || meshVersion_ != mesh.Version()) {
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh.Detour(), kSearchNodes))) {
      query_.reset();
      return std::nullopt;
    }
    queryMesh_ = &mesh;
    meshVersion_ = mesh.Version();
  }
  const dtQueryFilter& filter = mesh.Filter();
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  if (dtStatusFailed(query_->findNearestPoly(&from.x, kHalfExtents, &filter, &startRef, start)) || !startRef)
    return std::nullopt;
  if (dtStatusFailed(query_->findNearestPoly(&to.x, kHalfExtents, &filter, &endRef, end)) || !endRef)
    return std::nullopt;

  dtPolyRef polys[kMaxPolys];
  int polyCount = 0;
  if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, &filter, polys, &polyCount, kMaxPolys)) ||
      polyCount == 0)
    return std::nullopt;
  // A partial path ends at the polygon nearest the goal; walking there is
  // still the best a person could do.
  if (polys[polyCount - 1] != endRef) {
    if (wholeWay) return std::nullopt;
    query_->closestPointOnPoly(polys[polyCount - 1], end, end, nullptr);
  }

  float corners[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef cornerPolys[kMaxCorners];
  int cornerCount = 0;
  if (dtStatusFailed(query_->findStraightPath(start, end, polys, polyCount, corners, flags, cornerPolys, &cornerCount,
                                              kMaxCorners)) ||
      cornerCount == 0)
    return std::nullopt;
  for (int i = 0; i < cornerCount; ++i) {
    Vec3 c(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    if (math::FlatDistance(c, from) > kReached || i == cornerCount - 1) return c;
  }
  return std::nullopt;
}

Vec2 StickToward(const Camera& camera, Vec3 world) {
  const Node* n = camera.node();
  if (!n) return Vec2(0);
  Vec3 r = n->TransformDirection(math::Right());
  Vec3 f = n->TransformDirection(math::Forward());
  // Solve h * right + v * forward = world on the ground plane.
  float det = r.x * f.z - f.x * r.z;
  if (std::fabs(det) < 1e-4f) return Vec2(0);
  float h = (world.x * f.z - f.x * world.z) / det;
  float v = (r.x * world.z - world.x * r.z) / det;
  float len = std::hypot(h, v);
  if (len < 1e-6f) return Vec2(0);
  return Vec2(h / len, v / len);
}
