/*
 * Turns a requested displacement into a node move: the physics world's internals resolve the
 * motion against the surroundings, and Move applies the displacement that comes back and keeps the
 * resulting velocity, ground state and contact flags for the getters. Shape() describes the
 * capsule from the same fields that the setters change.
 */
#include "platform/physics/character_controller.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

STILLSHOT_COMPONENT(CharacterController);

void CharacterController::Reflect(Fields& f) {
  f("center", center_);
  f("radius", radius_);
  f("height", height_);
  f("slopeLimit", slopeLimit_);
  f("stepOffset", stepOffset_);
  f("skinWidth", skinWidth_);
  f("minMoveDistance", minMoveDistance_);
}

ShapeDesc CharacterController::Shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center_;
  d.radius = radius_;
  d.height = height_;
  d.axis = 1;
  d.upright = true;
  return d;
}

void CharacterController::SetCenter(Vec3 c) {
  center_ = c;
  // Centre, radius and height feed Shape(), so their setters must announce the change.
  ShapeChanged();
}

void CharacterController::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CharacterController::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

int CharacterController::Move(Vec3 motion) {
  const Time& t = Engine::Current().time();
  float dt = t.inPhysicsStep ? t.fixedDeltaTime : t.deltaTime;
  // A disabled controller, or one on an inactive node, does not move; nor
  // does a move shorter than the minimum.
  if (!IsActiveAndEnabled() || math::Length(motion) < minMoveDistance_) {
    velocity_ = Vec3(0);
    flags_ = kCollidedNone;
    return flags_;
  }
  physics_detail::MoveOutcome out = PhysicsWorld::Get().Internals().MoveController(*this, motion);
  if (out.displacement != Vec3(0)) node()->SetPosition(node()->Position() + out.displacement);
  // Measured from the displacement made, not the one asked for: 0.1 units in 0.02 s gives 5 units
  // per second. With time standing still it is zero, which avoids a division by zero.
  velocity_ = dt > 0 ? out.displacement / dt : Vec3(0);
  grounded_ = out.grounded;
  flags_ = out.flags;
  return flags_;
}
