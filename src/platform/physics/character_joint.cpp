/*
 * Registers the joint with the physics world while it is enabled and passes on edits made
 * meanwhile. The world's record, rec_, links the two: without it the setters only store values.
 * Setters that alter the partner, anchor or axes also clear the record's captured flag before
 * calling Changed(), so the rest pose is taken anew.
 */
#include "platform/physics/character_joint.h"

#include "platform/engine/registry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_impl.h"

STILLSHOT_COMPONENT(CharacterJoint);

// Covers a joint destroyed while still registered, which would leave the world's record pointing
// at a dead object.
CharacterJoint::~CharacterJoint() {
  if (rec_)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Internals().Remove(this);
}

void CharacterJoint::OnEnable() { PhysicsWorld::Get().Internals().Add(this); }

void CharacterJoint::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Internals().Remove(this);
}

void CharacterJoint::Reflect(Fields& f) {
  f("connectedBody", connectedBody_);
  f("anchor", anchor_);
  f("axis", axis_);
  f("swingAxis", swingAxis_);
  f("lowTwistLimit", lowTwistLimit_);
  f("highTwistLimit", highTwistLimit_);
  f("swing1Limit", swing1Limit_);
  f("swing2Limit", swing2Limit_);
  f("enableProjection", enableProjection_);
  f("projectionDistance", projectionDistance_);
}

void CharacterJoint::Changed() {
  if (rec_)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Internals().Changed(this);
}

void CharacterJoint::SetConnectedBody(RigidBody* body) {
  connectedBody_ = Ref<RigidBody>(body);
  if (rec_) rec_->captured = false;  // a new partner means a new rest pose
  Changed();
}

void CharacterJoint::SetAnchor(Vec3 a) {
  anchor_ = a;
  // The pivot is part of the captured frame, so the flag must be cleared before the world hears of
  // the change.
  if (rec_) rec_->captured = false;
  Changed();
}

void CharacterJoint::SetAxes(Vec3 twistAxis, Vec3 swingAxis) {
  axis_ = twistAxis;
  swingAxis_ = swingAxis;
  if (rec_) rec_->captured = false;
  Changed();
}

void CharacterJoint::SetLimits(float lowTwist, float highTwist, float swing1, float swing2) {
  lowTwistLimit_ = lowTwist;
  highTwistLimit_ = highTwist;
  swing1Limit_ = swing1;
  swing2Limit_ = swing2;
  // The captured flag stays set here: new limits are still measured from the existing rest pose,
  // not from the limb's present bend.
  Changed();
}
