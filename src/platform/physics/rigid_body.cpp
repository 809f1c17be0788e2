/*
 * Connects a rigid body component to its record in the physics world, where the Bullet body lives.
 * Settings are stored in the component and announced through Changed, while velocities and forces
 * go to the Bullet body or its record. The record exists only while the body is registered, and
 * its Bullet body can be absent even then, so methods test both before use. Calls that depend on
 * the current pose run Sync first.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/node_origin.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

STILLSHOT_COMPONENT(RigidBody);

using physics_detail::ToBt;
using physics_detail::ToVec;

RigidBody::~RigidBody() {
  if (rec_)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Internals().Remove(this);
}

void RigidBody::OnEnable() {
  // Only a body that already holds a record counts as the first, so a disabled one does not block
  // this one. The body turned away here never reaches Add.
  for (RigidBody* other : node()->GetComponents<RigidBody>())
    if (other != this && other->rec_) {
      Log::Warning("A second rigid body on " + node_origin::Describe(node()) + " is ignored");
      return;
    }
  PhysicsWorld::Get().Internals().Add(this);
}

void RigidBody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Internals().Remove(this);
}

void RigidBody::Reflect(Fields& f) {
  f("mass", mass_);
  f("drag", drag_);
  f("angularDrag", angularDrag_);
  f("useGravity", useGravity_);
  f("isKinematic", isKinematic_);
}

RigidBody* RigidBody::AddTo(Node* node) {
  if (!node) return nullptr;
  if (RigidBody* b = node->GetComponent<RigidBody>()) return b;
  return node->AddComponent<RigidBody>();
}

void RigidBody::Changed() {
  if (rec_)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Internals().Changed(this);
}

void RigidBody::SetMass(float mass) {
  mass_ = mass;
  Changed();
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  Changed();
}

void RigidBody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  Changed();
}

void RigidBody::SetDrag(float linear, float angular) {
  drag_ = linear;
  angularDrag_ = angular;
  Changed();
}

Vec3 RigidBody::velocity() const {
  if (rec_ && rec_->rb && rec_->inWorld) {
    // A body that follows its node is settled first, so that the velocity read from Bullet is
    // current.
    PhysicsWorld::Get().Internals().SettleFollower(*rec_);
    return ToVec(rec_->rb->getLinearVelocity());
  }
  return velocity_;
}

void RigidBody::SetVelocity(Vec3 v) {
  // Stored even when Bullet gets it too, so that a velocity set before the body enters the world
  // is not lost.
  velocity_ = v;
  if (rec_ && rec_->rb) {
    rec_->rb->setLinearVelocity(ToBt(v));
    rec_->rb->activate(true);
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (rec_ && rec_->rb && rec_->inWorld) {
    PhysicsWorld::Get().Internals().SettleFollower(*rec_);
    return ToVec(rec_->rb->getAngularVelocity());
  }
  return angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  if (rec_ && rec_->rb) {
    rec_->rb->setAngularVelocity(ToBt(w));
    rec_->rb->activate(true);
  }
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (!rec_) return node() ? node()->Position() : Vec3(0);
  PhysicsWorld::Get().Sync();
  // Tested after Sync, because a body may enter the world only then.
  if (!rec_->rb) return node()->Position();
  return ToVec(rec_->rb->getCenterOfMassPosition());
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  if (!rec_) return;
  PhysicsWorld::Get().Sync();
  // Fetched after Sync for the same reason: a pointer taken earlier could be null or out of date.
  btRigidBody* rb = rec_->rb.get();
  if (!rb || !rec_->dynamic) return;  // kinematic bodies ignore forces
  // A sleeping body ignores forces until it is woken.
  rb->activate(true);
  switch (mode) {
    case ForceMode::Force:
      // Gathered in the record for the next step, so several calls add up; the two immediate modes
      // below change the velocity right here.
      rec_->force += force;
      break;
    case ForceMode::Acceleration:
      // Becomes a force by multiplying with the mass: 3 on a mass of 2 adds 6. A negative mass
      // counts as 0.
      rec_->force += force * std::max(mass_, 0.f);
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(force));
      break;
  }
}

void RigidBody::AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier, ForceMode mode) {
  if (!rec_) return;
  Vec3 com = worldCenterOfMass();
  // Falloff uses the real centre; the lowered one only sets the direction. At distance 4 with
  // radius 10 the falloff is 0.6, so a force of 500 pushes with 300.
  float distance = math::Distance(com, center);
  float falloff = 1;
  if (radius > 0) {
    if (distance >= radius) return;
    falloff = 1 - distance / radius;
  }
  // Lowering the apparent centre tilts the push upward, which lifts debris.
  Vec3 from = center - math::Up() * upwardsModifier;
  Vec3 dir = math::SafeNormalize(com - from);
  // A body centred exactly on the lowered centre has no direction away from it, so it is pushed
  // straight up.
  if (dir == Vec3(0)) dir = math::Up();
  AddForce(dir * (force * falloff), mode);
}

void RigidBody::WakeUp() {
  if (rec_ && rec_->rb) rec_->rb->activate(true);
}

bool RigidBody::IsSleeping() const {
  // A follower sleeps only to Bullet: it moves with its node.
  return rec_ && rec_->rb && rec_->inWorld && !rec_->follower && rec_->rb->getActivationState() == ISLAND_SLEEPING;
}
