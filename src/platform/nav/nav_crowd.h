#pragma once
/// Inside of navigation: the agents' crowd over one navigation mesh. Agents
/// are slots; the Navigation service maps its agent components onto them.
#include <memory>

#include "core/math.h"

class dtCrowd;
class NavMesh;

namespace nav_detail {

struct AgentParams {
  float radius = 0.35f;
  float height = 1.8f;
  float speed = 3.5f;
  float acceleration = 8;
  /// Steer around other agents. The avoidance also shies from the mesh's
  /// edges, slowing an agent that heads for a point on one and making it
  /// weave, so it is only worth having with other agents about.
  bool avoidOthers = false;
  /// Keep apart from other agents nearby. The push grows as they near and
  /// is as strong as a slow walk, so it can hold an agent off a goal that
  /// another stands near: only for agents whose goal moves with them.
  bool separate = false;
  bool operator==(const AgentParams&) const = default;
};

/// Where an agent's path stands.
enum class PathState {
  None,      ///< no target
  Pending,   ///< a path is being searched
  Complete,  ///< the path reaches the target
  Partial,   ///< the target cannot be reached; the path ends as near as it can
  Failed,    ///< the target was not on the mesh
};

class Crowd {
 public:
  explicit Crowd(int maxAgents = 128);
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  /// Binds to a mesh, dropping every agent; false if the mesh is empty.
  bool Bind(const NavMesh& mesh);
  void Unbind();
  bool Bound() const { return crowd_ != nullptr; }

  /// A new agent at `position`, which must lie on the mesh. -1 when full.
  int Add(Vec3 position, const AgentParams& p);
  /// How many agents the crowd holds at most, and whether it holds that many.
  int Capacity() const { return maxAgents_; }
  bool Full() const;
  /// Holds up to `maxAgents` from the next Bind on (which drops every agent).
  void SetCapacity(int maxAgents) { maxAgents_ = maxAgents; }
  void Remove(int slot);
  void SetParams(int slot, const AgentParams& p);

  /// Searches a new path to `target` (a point on the mesh).
  bool Request(int slot, Vec3 target);
  /// Moves the end of the current path to `target` along the mesh without a
  /// new search; false when the path cannot follow (not ready yet, or a wall
  /// in the way), and then a new search is due.
  bool Nudge(int slot, Vec3 target, float tolerance);
  /// Sets the agent back toward `to` along the mesh (walls stop it) and
  /// drops the part of its velocity along `-away` (a horizontal unit vector).
  void SetBack(int slot, Vec3 to, Vec3 away);
  /// Drops the target; the agent slows to a halt.
  void ResetTarget(int slot);

  /// Steps every agent by `dt` scaled seconds (dt > 0).
  void Update(float dt);

  Vec3 Position(int slot) const;
  Vec3 Velocity(int slot) const;
  /// The end of the current path (or the target while it is searched).
  Vec3 Target(int slot) const;
  PathState Path(int slot) const;
  /// Distance along the path's corners to its end (straight to the target
  /// while searching; 0 without a target).
  float RemainingDistance(int slot) const;
  /// Agents within the agent's collision range at the last update.
  int Neighbours(int slot) const;
  /// False once the agent has left the mesh (it then needs placing again).
  bool OnMesh(int slot) const;

 private:
  int maxAgents_;
  const NavMesh* mesh_ = nullptr;
  struct CrowdDeleter {
    void operator()(dtCrowd* c) const;
  };
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
};

}  // namespace nav_detail
