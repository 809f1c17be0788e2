#pragma once
/// An agent that walks its node over the navigation mesh. While enabled on an
/// active node it is one of the crowd: each frame, after the scripts'
/// OnFrame, the crowd steps on scaled time and the agent writes its node's
/// position and turns the node toward where it is going. Moving the node by
/// hand teleports the agent to the mesh point nearest the new position.
#include "core/math.h"
#include "platform/engine/component.h"

class Navigation;

/// Where the agent's path stands (see NavAgent::PathStatus).
enum class NavPathStatus {
  None,      ///< no destination
  Pending,   ///< the path is being searched; the agent already heads for it
  Complete,  ///< the path reaches the destination
  Partial,   ///< the destination cannot be reached; the path ends as close as it can
  Invalid,   ///< the destination is not near the mesh
};

class NavAgent : public Component {
 public:
  /// Top speed, units per second of game time.
  float speed = 3.5f;
  /// Units per second squared.
  float acceleration = 8;
  /// Degrees per second at which the node turns toward its velocity.
  float angularSpeed = 120;
  /// The agent stops once its path is this short. At 0 it walks onto the
  /// destination itself (within a hundredth of a unit).
  float stoppingDistance = 0;
  float radius = 0.35f;
  float height = 1.8f;
  /// Keep apart from the other agents nearby (see nav_detail::AgentParams):
  /// for hunters converging on one target, never for an agent that must
  /// reach a point, which another agent near it would hold off.
  bool separation = false;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// Walks to the mesh point nearest `target`. Safe to call every frame: a
  /// target that drifts a little moves the end of the current path instead of
  /// searching a new one. Setting it to the node's own position stops the
  /// agent where it is. False when no mesh point is near the target (the
  /// previous destination stays).
  bool SetDestination(Vec3 target);
  /// The destination on the mesh (the node's position when there is none).
  Vec3 Destination() const;
  /// Velocity in units per second of game time.
  Vec3 Velocity() const;
  /// Distance along the path to the destination; 0 without one.
  float RemainingDistance() const;
  NavPathStatus PathStatus() const;
  bool PathPending() const { return PathStatus() == NavPathStatus::Pending; }

  /// Halts the agent (it slows down at its acceleration) until the next
  /// SetDestination.
  void Stop();
  bool IsStopped() const { return stopped_; }

  /// Moves the agent and its node to the mesh point nearest `position` at
  /// once, keeping its destination. False when the point is off the mesh.
  bool Warp(Vec3 position);
  /// Whether the agent stands on the mesh (it waits off it until a mesh
  /// exists near its node).
  bool IsOnNavMesh() const { return slot_ >= 0; }

 private:
  friend class Navigation;
  int slot_ = -1;  // crowd slot while on the mesh
  bool hasDestination_ = false;
  bool stopped_ = false;
  bool arrived_ = false;   // halted within stoppingDistance
  bool nudgeDue_ = false;  // the destination drifted while a path was searched
  Vec3 destination_{0};    // on the mesh
  Vec3 requested_{0};      // the target of the last path search
  Vec3 written_{0};        // the node position written last frame
  bool warnedOffMesh_ = false;
  bool avoidOthers_ = false;  // others about: steer around them next frame
};
