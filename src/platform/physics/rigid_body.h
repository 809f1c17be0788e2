#pragma once
/// Rigid bodies. A body gathers the solid colliders of its node and of the
/// nodes below it that have no body of their own. A kinematic body follows
/// its node; a dynamic one is moved by the world and writes its pose back to
/// its node after every physics step (moving the node by hand teleports it).
/// A disabled body is no body: its colliders turn static.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class Node;

namespace physics_detail {
struct WorldImpl;
struct BodyRec;
}  // namespace physics_detail

/// How a force is meant, as in the physics step that applies it:
/// Force (mass × distance / time², spread over the next step), Acceleration
/// (ignores mass), Impulse (mass × distance / time, at once), VelocityChange
/// (ignores mass, at once).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
STILLSHOT_ENUM(ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")

class RigidBody : public Component {
 public:
  ~RigidBody() override;
  void OnEnable() override;
  void OnDisable() override;
  void Reflect(Fields& f) override;

  /// The body on `node`, adding one when it has none (an existing body is kept).
  static RigidBody* AddTo(Node* node);

  float mass() const { return mass_; }
  void SetMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  /// Kinematic: follows its node and pushes dynamic bodies. Dynamic: falls,
  /// collides and drives its node.
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  float drag() const { return drag_; }
  float angularDrag() const { return angularDrag_; }
  void SetDrag(float linear, float angular);

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  ///< radians per second
  void SetAngularVelocity(Vec3 w);
  /// The centre of mass in world space (the node's position for a body
  /// without solid colliders).
  Vec3 worldCenterOfMass() const;

  /// Wakes the body first: a sleeping body would ignore it. Kinematic bodies
  /// ignore forces.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Pushes the body away from `center` as a blast would: along the line from
  /// the centre (lowered by `upwardsModifier`, which lifts the push) to the
  /// body's centre of mass, with `force` scaled by 1 − distance / `radius`, so
  /// nothing beyond the radius (a radius of 0 gives the full force anywhere).
  void AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  void WakeUp();
  bool IsSleeping() const;

 private:
  friend struct physics_detail::WorldImpl;
  void Changed();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  // Held while the body is not in the world (before its first sync).
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
  physics_detail::BodyRec* rec_ = nullptr;  // the world's record while registered (not owned)
};
