#pragma once
/// Base of every collider: a shape on its node's layer that follows the
/// node's world pose. While enabled (the component's own flag) on an active
/// node it is part of the physics world: queries hit it, and unless it is a
/// trigger it blocks rigid bodies and character controllers. A collider
/// belongs to the nearest rigid body on its node or above it; without one it
/// is static and simply follows its node when the node moves.
#include "platform/engine/component.h"
#include "platform/physics/shape.h"

class RigidBody;

namespace physics_detail {
struct WorldImpl;
struct ColliderRec;
}  // namespace physics_detail

class Collider : public Component {
 public:
  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Declares "isTrigger"; each shape adds its own fields.
  void Reflect(Fields& f) override;

  bool isTrigger() const { return isTrigger_; }
  /// Triggers take no part in collisions; queries still hit them.
  void SetTrigger(bool trigger);

  /// The rigid body that carries this collider (on its node or the nearest
  /// ancestor), or none for a static collider.
  RigidBody* attachedRigidBody() const;

  /// The shape in the node's local units.
  virtual ShapeDesc Shape() const = 0;

 protected:
  /// Shapes call this when a field of theirs changes at run time.
  void ShapeChanged();

 private:
  friend struct physics_detail::WorldImpl;
  bool isTrigger_ = false;
  physics_detail::ColliderRec* rec_ = nullptr;  // the world's record while registered (not owned)
};
