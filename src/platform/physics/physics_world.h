#pragma once
/// The physics world: every enabled collider, rigid body and joint of the
/// loaded scenes, the queries the game asks of them and the world step.
///
/// Queries (ray and sphere casts) return the nearest hit on the given layers.
/// They hit triggers while `queriesHitTriggers` is on (the default). A cast
/// never reports a collider that it starts inside of: a sphere cast skips
/// every collider that the sphere already reaches into at its origin, a ray
/// skips every solid it starts within (and mesh triangles seen from behind),
/// so a cast from inside one's own body sees past it. Touching a surface at
/// the origin is not being inside: such a collider is hit at distance 0.
/// A cast given an `insideTag` makes one exception: a collider whose node
/// carries that tag and that the cast starts inside or touching is hit at
/// distance 0, where the cast starts, its normal facing back along the cast
/// (a sphere's point is its leading edge). A bullet
/// names its target's tag so that a body that stepped onto it between two
/// frames is struck, not passed; its own shooter's body stays skipped.
///
/// The engine calls PhysicsStep once per physics step; colliders and
/// kinematic bodies that moved with their nodes are brought up to date before
/// each step and before each query.
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/system.h"
#include "platform/physics/layers.h"

class Collider;
class Node;

namespace physics_detail {
struct WorldImpl;
}

/// The nearest thing a query met.
struct Hit {
  Vec3 point{0};        ///< on the surface of the collider
  Vec3 normal{0};       ///< unit surface normal at the point, facing the query
  float distance = 0;   ///< along the cast direction, from its origin
  Ref<Collider> collider;
  SceneNode node;       ///< the collider's node
};

class PhysicsWorld final : public EngineService<PhysicsWorld> {
 public:
  /// A cast length meaning "no limit".
  static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec3 Gravity() const;
  void SetGravity(Vec3 g);
  /// Whether queries report triggers.
  bool queriesHitTriggers = true;

  /// Ray from `origin` along `direction` (any length but zero) over at most
  /// `maxDistance` (kNoLimit: no limit) against colliders on `mask`. With an
  /// `ignoreRoot`, colliders on that node or anywhere under it are never hit:
  /// a caster passes over its own hierarchy (its limbs, its weapon) wherever
  /// the cast starts. `insideTag` as above (empty: no exception).
  std::optional<Hit> RayCast(Vec3 origin, Vec3 direction, float maxDistance = kNoLimit,
                             LayerMask mask = Layers::DefaultRaycast(), const Node* ignoreRoot = nullptr,
                             std::string_view insideTag = {});
  /// Sphere of `radius` swept from `origin` along `direction` over
  /// `maxDistance`. A zero length hits nothing, not even what the sphere
  /// starts inside of. `ignoreRoot` and `insideTag` as for RayCast.
  std::optional<Hit> SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = kNoLimit,
                                LayerMask mask = Layers::DefaultRaycast(), const Node* ignoreRoot = nullptr,
                                std::string_view insideTag = {});

  /// Appends the world-space triangles of every enabled solid collider on
  /// `mask` that does not move by physics (no rigid body, or a kinematic one),
  /// character controllers excluded: what the navigation mesh is built from.
  /// Triangles wind so that cross(b - a, c - a) points out of the solid.
  void CollectTriangles(LayerMask mask, std::vector<Vec3>& vertices, std::vector<int>& indices);

  /// Brings the world up to date with nodes that moved and colliders that
  /// changed. Steps and queries do this themselves.
  void Sync();

  void PhysicsStep(float dt) override;
  SystemSlot Slot() const override { return SystemSlot::Physics; }

  /// The internals, for the physics components.
  physics_detail::WorldImpl& Internals() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

