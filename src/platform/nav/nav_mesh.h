#pragma once
/// The navigation mesh: walkable polygons built from world-space triangles
/// (the level's ground and the obstacles standing on it), and the queries
/// that need nothing but the mesh.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

/// How the walkable surface is measured. The agent values describe the
/// largest agent the mesh must carry: walls are kept `agentRadius` away,
/// ceilings lower than `agentHeight` block, steps up to `agentClimb` are
/// walked over, slopes steeper than `agentSlope` degrees are not walkable.
struct NavMeshSettings {
  float agentRadius = 0.35f;
  float agentHeight = 1.8f;
  float agentClimb = 0.35f;
  float agentSlope = 45;
  /// Voxel size across and up. Finer cells follow obstacles more closely and
  /// cost memory and build time with the square of the level's extent.
  float cellSize = 0.1f;
  float cellHeight = 0.05f;
  /// Longest side of the voxel grid; a larger level gets coarser cells.
  int maxGridCells = 1500;
  /// Walkable islands smaller than this (square metres) are dropped.
  float minRegionArea = 0.5f;
  /// Regions smaller than this are merged into their neighbours.
  float mergeRegionArea = 4;
  float maxEdgeLength = 12;
  float maxEdgeError = 1.3f;
};

/// Result of a nearest-point query.
struct NavHit {
  bool found = false;
  Vec3 position{0};
  float distance = 0;
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// Builds from triangles (three indices each). Triangles are walkable when
  /// cross(b - a, c - a) points up within the slope limit; the rest only
  /// block. Replaces the previous mesh; false (and an empty mesh) when
  /// nothing walkable came out or the input was unusable. With a folder for
  /// `keptTiles`, a tile kept there from the same input is read instead of
  /// built (it is the same bytes), and a tile built is kept there.
  bool Build(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const NavMeshSettings& settings = {},
             const std::filesystem::path& keptTiles = {});
  void Clear();
  bool Empty() const { return !mesh_; }

  /// The point of the mesh nearest to `point` within `radius` (any area).
  NavHit FindNearest(Vec3 point, float radius) const;
  /// The nearest point within a box of the given half extents, without the
  /// distance check (placing agents, snapping destinations).
  NavHit FindNearestInBox(Vec3 point, Vec3 halfExtents) const;

  int PolygonCount() const;
  /// How many times this mesh ran the voxel pipeline; a build that read its
  /// tile from the kept ones adds nothing.
  int TilesBuilt() const { return tilesBuilt_; }
  /// Grows with every successful build; crowds re-bind when it changes.
  std::uint64_t Version() const { return version_; }
  const NavMeshSettings& Settings() const { return settings_; }

  /// The Detour objects (none while empty), for the crowd.
  dtNavMesh* Detour() const { return mesh_.get(); }
  dtNavMeshQuery* Query() const { return query_.get(); }
  /// Passes every polygon: the game uses a single area.
  const dtQueryFilter& Filter() const { return *filter_; }

 private:
  struct MeshDeleter {
    void operator()(dtNavMesh* m) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const;
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtQueryFilter> filter_;
  NavMeshSettings settings_;
  std::uint64_t version_ = 0;
  int tilesBuilt_ = 0;
  /// Recent box queries and their answers, by the query's bits: enemies snap
  /// the same destinations frame after frame (the player's position, their
  /// own while they stand), and a box query visits every polygon in reach.
  struct Recent {
    Vec3 point{0}, halfExtents{0};
    std::uint64_t version = 0;  // of the mesh that answered; 0: empty
    NavHit hit;
  };
  static constexpr std::size_t kRecent = 256;
  mutable std::vector<Recent> recent_ = std::vector<Recent>(kRecent);
  float climb_ = 0;  // the tallest step of the mesh's tiles (see FindNearestInBox)
};
