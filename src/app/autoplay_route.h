#pragma once
/// The autoplay bot's sense of the way: the next corner to walk to on a
/// navigation mesh, and the stick that walks toward a point in the main
/// camera's frame (the frame the player's locomotion walks in). A person
/// gives corners a wide berth; the bot walks on a mesh of its own, built
/// from the level's ground with more room from walls and crates than the
/// enemies' mesh keeps, so that the player's capsule never catches on them.
#include <cstdint>
#include <memory>
#include <optional>

#include "core/math.h"
#include "platform/engine/fields.h"
#include "platform/nav/nav_mesh.h"

class Camera;
class dtNavMeshQuery;

class AutoplayRoute {
 public:
  AutoplayRoute();
  ~AutoplayRoute();
  AutoplayRoute(const AutoplayRoute&) = delete;
  AutoplayRoute& operator=(const AutoplayRoute&) = delete;

  /// Room the bot's own mesh keeps from walls and obstacles.
  static constexpr float kClearance = 0.65f;

  /// Builds the bot's own mesh from the static colliders on `layers`;
  /// false when nothing walkable came out (then only the level's mesh is used).
  bool BuildClearMesh(LayerMask layers, NavMeshSettings settings);
  /// The bot's own mesh, when built.
  const NavMesh* ClearMesh() const;
  void DropClearMesh();

  /// The next point to head for on the way from `from` to `to` over `mesh`:
  /// the first corner of the shortest path that is not already underfoot,
  /// or the goal itself (its nearest mesh point) when it is in a straight
  /// line. None when either end is off the mesh or no path joins them, and
  /// with `wholeWay` also when the path stops short of the goal.
  std::optional<Vec3> NextCorner(const NavMesh& mesh, Vec3 from, Vec3 to, bool wholeWay = false);

 private:
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const;
  };
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  const NavMesh* queryMesh_ = nullptr;
  std::uint64_t meshVersion_ = 0;
  std::unique_ptr<NavMesh> clear_;
};

/// Stick axes (x sideways, y forward, length 1 or 0) that walk along the
/// flat direction `world` when the locomotion turns the stick by `camera`'s
/// rotation and the ground takes the vertical part.
Vec2 StickToward(const Camera& camera, Vec3 world);
