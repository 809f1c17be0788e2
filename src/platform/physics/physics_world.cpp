#include "platform/physics/physics_world.h"

#include "platform/engine/engine.h"

#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_impl.h"

namespace physics_detail {

WorldImpl::WorldImpl() {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(ToBt(gravity));
  // Same scene, same frames, same result: pairs are solved in a fixed order.
  world->getDispatchInfo().m_deterministicOverlappingPairs = true;
  // Bounds are refreshed for what is awake; a body that touches nothing is
  // kept out of it (RebuildBody), so its bounds are never needed.
  world->setForceUpdateAllAabbs(false);
  queryBroadphase = std::make_unique<btDbvtBroadphase>();
  queryBroadphase->m_deferedcollide = true;
  queryWorld = std::make_unique<btCollisionWorld>(dispatcher.get(), queryBroadphase.get(), config.get());
}

WorldImpl::~WorldImpl() {
  // Constraints before bodies, bodies before shapes; components still alive
  // (a replaced world) forget their records.
  for (auto& j : joints) {
    RemoveConstraint(*j);
    j->joint->rec_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->rb && b->inWorld) world->removeRigidBody(b->rb.get());
    b->body->rec_ = nullptr;
  }
  for (auto& c : colliders) {
    UnfileProxy(*c);
    c->collider->rec_ = nullptr;
  }
  for (auto& [node, watch] : watches)
    if (watch->node->GetTransformWatcher() == watch.get()) watch->node->SetTransformWatcher(nullptr);
  watches.clear();
  moved.clear();
  joints.clear();
  followers.clear();
  for (auto& rig : rigs) DropRigBound(*rig);
  rigs.clear();
  bodies.clear();
  colliders.clear();
  queryWorld.reset();
  world.reset();
}

}  // namespace physics_detail

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->gravity = g;
  impl_->world->setGravity(physics_detail::ToBt(g));
  // Bodies keep the gravity they were given when added: hand out the new one.
  for (auto& b : impl_->bodies)
    if (b->rb && b->inWorld && b->dynamic && b->body->useGravity()) {
      b->rb->setGravity(physics_detail::ToBt(g));
      b->rb->activate(true);
    }
}

std::optional<Hit> PhysicsWorld::RayCast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                         const Node* ignoreRoot, std::string_view insideTag) {
  impl_->queriesHitTriggers = queriesHitTriggers;
  return impl_->RayCast(origin, direction, maxDistance, mask, ignoreRoot, insideTag);
}

std::optional<Hit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                            LayerMask mask, const Node* ignoreRoot, std::string_view insideTag) {
  impl_->queriesHitTriggers = queriesHitTriggers;
  return impl_->SphereCast(origin, radius, direction, maxDistance, mask, ignoreRoot, insideTag);
}

void PhysicsWorld::CollectTriangles(LayerMask mask, std::vector<Vec3>& vertices, std::vector<int>& indices) {
  impl_->CollectTriangles(mask, vertices, indices);
}

void PhysicsWorld::Sync() { impl_->Sync(); }

void PhysicsWorld::PhysicsStep(float dt) { impl_->Step(dt); }

// Services are reached through Get and Find from code that need not see the engine.
template class EngineService<PhysicsWorld>;
