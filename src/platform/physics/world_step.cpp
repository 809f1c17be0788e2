// One step of the world, and what happens around it.
#include <algorithm>
#include <chrono>

#include "platform/engine/node.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_impl.h"

namespace physics_detail {

namespace {

// The step the solver's defaults were tuned for.
constexpr float kNominalStep = 0.02f;

int Depth(const Node* n) {
  int d = 0;
  for (; n; n = n->Parent()) ++d;
  return d;
}

/// By depth, keeping the listed order among equals (a stable sort without
/// the stable sort's scratch buffer).
void SortByDepth(std::vector<WorldImpl::Ordered>& v) {
  std::sort(v.begin(), v.end(), [](const WorldImpl::Ordered& a, const WorldImpl::Ordered& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.seq < b.seq;
  });
}

}  // namespace

void WorldImpl::Step(float dt) {
  if (!(dt > 0)) return;
  Sync();
  TuneSolver(dt);
  for (auto& b : bodies)
    if (b->dynamic && b->inWorld && b->force != Vec3(0)) {
      b->rb->applyCentralForce(ToBt(b->force));
      b->force = Vec3(0);
    }
  const auto t0 = std::chrono::steady_clock::now();
  world->stepSimulation(dt, 0, dt);
  bulletStepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ++stepsTaken;
  lastStepDt = dt;
  ProjectJoints();
  WriteBack();
}

void WorldImpl::TuneSolver(float dt) {
  // Error correction acts as a velocity of erp × error / dt. In slow motion
  // the step is a twentieth of the usual one and that velocity twenty times
  // larger; it outlives the correction and sets ragdolls shaking. Scaling the
  // factors with the step keeps the correction speed what it is at 0.02 s,
  // and more iterations keep the joints stiff.
  float k = std::clamp(dt / kNominalStep, 0.02f, 1.f);
  btContactSolverInfo& info = world->getSolverInfo();
  info.m_erp = 0.2f * k;
  info.m_splitImpulse = 1;
  info.m_numIterations = dt < 0.01f ? 20 : 10;
  for (auto& j : joints) {
    if (!j->constraint) continue;
    btConeTwistConstraint& c = *j->constraint;
    c.setLimit(c.getSwingSpan1(), c.getSwingSpan2(), c.getTwistSpan(), 1.f, 0.3f * k, 1.f);
  }
}

void WorldImpl::ProjectJoints() {
  std::vector<Ordered>& order = stepOrder;
  order.clear();
  for (auto& j : joints)
    if (j->inWorld && j->joint->enableProjection_ && j->own && j->own->dynamic)
      order.push_back({Depth(j->joint->node()), order.size(), nullptr, j.get()});
  // Parents first, so that a corrected limb carries its children along.
  SortByDepth(order);
  for (const Ordered& o : order) {
    JointRec* j = o.joint;
    btTransform socket = (j->connected ? j->connected->rb->getWorldTransform() : btTransform::getIdentity()) * j->frameA;
    btTransform limb = j->own->rb->getWorldTransform() * j->frameB;
    btVector3 gap = socket.getOrigin() - limb.getOrigin();
    float len = gap.length(), allowed = std::max(j->joint->projectionDistance_, 0.f);
    if (len <= allowed) continue;
    btTransform pose = j->own->rb->getWorldTransform();
    pose.setOrigin(pose.getOrigin() + gap * (1 - allowed / len));
    j->own->rb->setWorldTransform(pose);
    j->own->rb->setInterpolationWorldTransform(pose);
  }
}

void WorldImpl::WriteBack() {
  std::vector<Ordered>& ordered = stepOrder;
  ordered.clear();
  for (auto& b : bodies)
    if (b->dynamic && b->inWorld && b->rb->isActive())
      ordered.push_back({Depth(b->body->node()), ordered.size(), b.get(), nullptr});
  // Parents first: writing a parent moves its children's nodes too.
  SortByDepth(ordered);
  for (const Ordered& o : ordered) {
    BodyRec* b = o.body;
    btTransform pose = b->rb->getWorldTransform() *
                       btTransform(btQuaternion::getIdentity(), ToBt(-b->comLocal));
    b->body->node()->SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
  }
  // Only now, after every write, do these nodes stand where their bodies are.
  for (const Ordered& o : ordered) o.body->version = o.body->body->node()->TransformVersion();
}

}  // namespace physics_detail
