/*
 * Keeps a collider registered with the physics world while it is enabled, and takes it out on
 * disable or destruction. Later changes pass through ShapeChanged, which does nothing while the
 * collider holds no record.
 */
#include "platform/physics/collider.h"

#include "platform/engine/node.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_impl.h"

void Collider::OnEnable() { PhysicsWorld::Get().Internals().Add(this); }

Collider::~Collider() {
  if (rec_)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Internals().Remove(this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Internals().Remove(this);
}

void Collider::Reflect(Fields& f) { f("isTrigger", isTrigger_); }

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

RigidBody* Collider::attachedRigidBody() const {
  // A disabled body does not end the search: the next enabled one further up carries the collider.
  for (Node* n = node(); n; n = n->Parent())
    for (RigidBody* b : n->GetComponents<RigidBody>())
      if (b->IsActiveAndEnabled()) return b;
  return nullptr;
}

void Collider::ShapeChanged() {
  if (rec_)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Internals().Changed(this);
}
