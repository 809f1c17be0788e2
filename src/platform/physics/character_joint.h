#pragma once
/// A ball-and-socket joint with a swing cone and a twist range, between the
/// rigid body on its own node (a limb) and `connectedBody` (the limb it hangs
/// from; none ties it to a fixed point in the world). The joint's frame is
/// taken from the poses the two bodies have when it is first built, so the
/// limits are measured from that rest pose. It acts only while at least one
/// of the two bodies is dynamic.
#include "core/ref.h"
#include "platform/engine/component.h"

class RigidBody;

namespace physics_detail {
struct WorldImpl;
struct JointRec;
}  // namespace physics_detail

class CharacterJoint : public Component {
 public:
  ~CharacterJoint() override;
  void OnEnable() override;
  void OnDisable() override;
  void Reflect(Fields& f) override;

  RigidBody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(RigidBody* body);
  /// Pivot in the node's local units.
  Vec3 anchor() const { return anchor_; }
  void SetAnchor(Vec3 a);
  /// Twist axis and first swing axis, in the node's local frame.
  void SetAxes(Vec3 twistAxis, Vec3 swingAxis);
  /// Limits in degrees: twist from `low` to `high` about the twist axis,
  /// swing up to `swing1` about the swing axis and `swing2` about the third.
  void SetLimits(float lowTwist, float highTwist, float swing1, float swing2);

  /// With projection on, a limb that the solver leaves more than
  /// `projectionDistance` away from its socket is pulled back onto it after
  /// each step, so fast falls cannot stretch the ragdoll apart.
  bool enableProjection() const { return enableProjection_; }
  void SetEnableProjection(bool on) { enableProjection_ = on; }
  float projectionDistance() const { return projectionDistance_; }

 private:
  friend struct physics_detail::WorldImpl;
  void Changed();

  Ref<RigidBody> connectedBody_;
  Vec3 anchor_{0};
  Vec3 axis_{1, 0, 0};
  Vec3 swingAxis_{0, 1, 0};
  float lowTwistLimit_ = -20;
  float highTwistLimit_ = 70;
  float swing1Limit_ = 40;
  float swing2Limit_ = 40;
  bool enableProjection_ = false;
  float projectionDistance_ = 0.1f;
  physics_detail::JointRec* rec_ = nullptr;  // the world's record while registered (not owned)
};
