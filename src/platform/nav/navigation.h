#pragma once
/// The navigation service: one navigation mesh, the nearest-point query and
/// the crowd of agents on it. Reach it with `Navigation::Get()`.
///
/// The mesh comes from triangles (`Build`), from the static colliders of the
/// loaded scenes on the "Ground" layer (`BuildFromScene`), or from NavSurface
/// components: a level template carries one on its root, so the mesh is
/// rebuilt whenever a level is cloned or swapped. Each frame, after the
/// scripts' OnFrame, the crowd steps on scaled time (so agents crawl in slow
/// motion), at most kMaxStep seconds at a time; then agents are set back
/// clear of every NavObstacle (the player's capsule).
#include <filesystem>
#include <memory>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/fields.h"
#include "platform/engine/system.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh.h"

class NavObstacle;
class NavSurface;

class Navigation : public EngineService<Navigation> {
 public:
  /// Longest crowd step: a long frame in one step would scatter the agents.
  static constexpr float kMaxStep = 0.1f;
  /// Agents farther than this from the mesh are not placed on it.
  static constexpr float kPlaceRadius = 2.f;

  Navigation();
  ~Navigation() override;

  /// The service of the current engine.

  /// Settings for meshes built from levels and surfaces.
  NavMeshSettings settings;

  /// Where every service keeps the tiles it builds, so that a later build of
  /// the same ground (the same level in a later run, or again in this one)
  /// reads its tile instead of voxelising (nav_kept_tiles.h). Empty, as at
  /// program start: nothing is kept or read. The program sets it once, in
  /// its data directory; it holds for services made afterwards too.
  static void KeepMeshesIn(std::filesystem::path folder);
  /// The folder KeepMeshesIn set, for meshes built beside the service's own.
  static const std::filesystem::path& KeptMeshes();

  /// Builds the mesh from world-space triangles, replacing the current one.
  /// The agents are placed again on the new mesh.
  bool Build(const std::vector<Vec3>& vertices, const std::vector<int>& indices);
  /// Builds from the solid colliders on `layers` that physics does not move
  /// (static or kinematic), in every loaded scene.
  bool BuildFromScene(LayerMask layers = GroundLayer());
  /// The "Ground" layer, which levels build their meshes from.
  static LayerMask GroundLayer();
  /// Drops the mesh; agents wait off it until there is one again.
  void Clear();

  /// Whether there is a mesh (a surface waiting to be built is built first).
  bool HasMesh();
  const NavMesh& Mesh();

  /// The mesh point nearest `point` within `radius`, any area.
  NavHit FindNearestPoint(Vec3 point, float radius);

  /// Number of agents standing on the mesh.
  int AgentsOnMesh() const;

  // ---- engine hooks ----
  void Frame(float scaledDt, float realDt) override;
  // Before the animators and rigs, which pose the nodes the agents moved.
  SystemSlot Slot() const override { return SystemSlot::Navigation; }

  // ---- for NavAgent and NavSurface ----
  void AddAgent(NavAgent* agent);
  void RemoveAgent(NavAgent* agent);
  bool SetDestination(NavAgent* agent, Vec3 target);
  void Stop(NavAgent* agent);
  bool Warp(NavAgent* agent, Vec3 position);
  Vec3 Velocity(const NavAgent* agent) const;
  float RemainingDistance(const NavAgent* agent) const;
  NavPathStatus Status(const NavAgent* agent) const;
  void AddObstacle(NavObstacle* obstacle);
  void RemoveObstacle(NavObstacle* obstacle);
  void AddSurface(NavSurface* surface);
  void RemoveSurface(NavSurface* surface);

 private:
  void BuildSurfacesIfDue();
  void Rebind();
  bool Place(NavAgent* agent, Vec3 near);
  void Unplace(NavAgent* agent);
  bool Apply(NavAgent* agent);
  static nav_detail::AgentParams ParamsOf(const NavAgent& a);
  void SyncParams(NavAgent* agent);
  void KeepClearOfObstacles(NavAgent* agent);
  void Move(NavAgent* agent, float dt);

  NavMesh mesh_;
  nav_detail::Crowd crowd_;
  std::vector<Ref<NavAgent>> agents_;
  std::vector<Ref<NavAgent>> movingAgents_;
  std::vector<nav_detail::AgentParams> params_;  // per crowd slot, last sent
  std::vector<Ref<NavObstacle>> obstacles_;
  std::vector<Ref<NavSurface>> surfaces_;
  bool surfacesDirty_ = false;
};
