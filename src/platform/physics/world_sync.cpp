// Keeping the Bullet world in step with the scene: shapes, which body carries
// which collider, joints, and the poses of everything that moved.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/engine/node.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_impl.h"

namespace physics_detail {

namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kPoseTolerance = 1e-5f;

bool Differs(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > kPoseTolerance * kPoseTolerance) return true;
  btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return 1 - std::abs(qa.dot(qb)) > kPoseTolerance;
}

bool ScaleDiffers(Vec3 a, Vec3 b) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > 1e-6f * std::max(1.f, std::abs(b[i]))) return true;
  return false;
}

btTransform NodePose(const Node& n) { return ToBt(n.Position(), n.Rotation()); }

/// What btCollisionWorld::updateSingleAabb does for a proxy of the query
/// world, the same tree updates and bounds, without the broadphase's lists of
/// when each proxy last moved: those only serve a pair search, and the query
/// world never searches for pairs. Placing moved limbs is most of what a
/// sync costs, and that bookkeeping was about a tenth of each placement.
void RefitQueryProxy(btDbvtBroadphase& tree, btCollisionObject& obj) {
  auto* proxy = static_cast<btDbvtProxy*>(obj.getBroadphaseHandle());
  btVector3 lo, hi;
  obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  if (proxy->stage == btDbvtBroadphase::STAGECOUNT) {
    // Only a pair search files a proxy in the fixed set; keep Bullet's own path.
    tree.setAabb(proxy, lo, hi, nullptr);
    return;
  }
  btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  if (Intersect(proxy->leaf->volume, box)) {
    // A moving leaf grows by the margin and along its motion, as the
    // broadphase grows it.
    const btVector3 delta = lo - proxy->m_aabbMin;
    btVector3 velocity((proxy->m_aabbMax - proxy->m_aabbMin) / 2 * tree.m_prediction);
    for (int i = 0; i < 3; ++i)
      if (delta[i] < 0) velocity[i] = -velocity[i];
    tree.m_sets[0].update(proxy->leaf, box, velocity, gDbvtMargin);
  } else {
    tree.m_sets[0].update(proxy->leaf, box);
  }
  proxy->m_aabbMin = lo;
  proxy->m_aabbMax = hi;
}

/// A parked proxy's box, as RefitQueryProxy bounds a proxy in the tree:
/// the shape's own box turned as Bullet turns it (every shape a proxy has
/// bounds itself so).
void FitParked(ColliderRec& r, const btTransform& pose) {
  const btMatrix3x3 turn = pose.getBasis().absolute();
  const btVector3 centre = pose * r.boxCentre;
  const btVector3 extent(turn[0].dot(r.boxHalf), turn[1].dot(r.boxHalf), turn[2].dot(r.boxHalf));
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  r.parkedBox.m_aabbMin = centre - extent - threshold;
  r.parkedBox.m_aabbMax = centre + extent + threshold;
}

/// Pose of a collider's shape frame from its node right now.
void PoseOf(const ColliderRec& r, Vec3& position, Quat& rotation) {
  const Node& n = *r.node;
  rotation = r.upright ? Quat(1, 0, 0, 0) : n.Rotation();
  position = r.atNode ? n.Position() : n.TransformPoint(r.center);
}

}  // namespace

std::unique_ptr<btCollisionShape> MakeShape(const ScaledShape& s, bool convex,
                                            std::unique_ptr<btTriangleMesh>& storage) {
  switch (s.kind) {
    case ShapeKind::Box: {
      Vec3 h = glm::max(s.halfExtents, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // A box's margin lies inside its extents; a thin wall needs a thin one.
      box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
    case ShapeKind::Capsule: {
      float r = std::max(s.radius, kMinExtent), h = 2 * s.halfSegment;
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case ShapeKind::Mesh: {
      if (s.indices.size() < 3 || s.vertices.empty()) return nullptr;
      if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& v : s.vertices) hull->addPoint(ToBt(v), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        // The hull's margin lies outside its points; keep small pieces small.
        hull->setMargin(0.005f);
        return hull;
      }
      storage = std::make_unique<btTriangleMesh>();
      for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3)
        storage->addTriangle(ToBt(s.vertices[s.indices[i]]), ToBt(s.vertices[s.indices[i + 1]]),
                             ToBt(s.vertices[s.indices[i + 2]]), false);
      return std::make_unique<btBvhTriangleMeshShape>(storage.get(), true);
    }
  }
  return nullptr;
}

btTransform BodyRec::BodyPoseFromNode() const {
  return NodePose(*node) * btTransform(btQuaternion::getIdentity(), ToBt(comLocal));
}

void WorldImpl::Sync(bool withFollowers) {
  // A query with nothing moved since the last sync (most of a frame's: the
  // bullets that cast fly between them, unwatched) has nothing to place.
  if (!withFollowers && !structureDirty && moved.empty()) return;
  // A watched node joined or left a rig's subtree with nothing else changed
  // (a node moved under another parent): the rigs are covered again once a
  // step, not at every query.
  if (withFollowers && !coversValid && !structureDirty) CoverRigs();
  for (int pass = 0; pass < 4; ++pass) {
    if (structureDirty) SyncStructure();
    if (!SyncTransforms(withFollowers)) break;
  }
  if (!withFollowers) return;
  for (BodyRec* b : followers) {
    b->followPending = false;
    PlaceFollower(*b);
  }
  followers.clear();
}

void WorldImpl::PlaceFollower(BodyRec& b) {
  if (!b.rb || !b.inWorld) return;
  const std::uint64_t v = b.node->TransformVersion();
  if (v == b.version) return;
  b.version = v;
  if (b.placedFor != stepsTaken + 1) {
    // The first placement before the coming step: the pose it leaves is
    // where the body stood at the last step.
    b.beforeThat = b.before;
    b.placedBeforeFor = b.placedFor;
    b.before = b.rb->getWorldTransform();
    b.placedFor = stepsTaken + 1;
  }
  b.rb->setWorldTransform(b.BodyPoseFromNode());
  // Woken by hand (a velocity set, a wake-up): asleep again, out of the steps.
  if (b.rb->getActivationState() != ISLAND_SLEEPING) b.rb->forceActivationState(ISLAND_SLEEPING);
}

void BodyRec::FollowerVelocity(long steps, float dt, btVector3& linear, btVector3& angular) const {
  // The last step went from `from` to `to`; a body not placed for it stood still.
  const btTransform *from = nullptr, *to = nullptr;
  if (placedFor == steps) {
    from = &before;
    to = &rb->getWorldTransform();
  } else if (placedFor == steps + 1 && placedBeforeFor == steps) {
    from = &beforeThat;
    to = &before;
  }
  if (!from || !(dt > 0)) {
    linear.setZero();
    angular.setZero();
    return;
  }
  btTransformUtil::calculateVelocity(*from, *to, dt, linear, angular);
}

void WorldImpl::SettleFollower(BodyRec& b) const {
  if (!b.follower || !b.rb) return;
  btVector3 linear, angular;
  b.FollowerVelocity(stepsTaken, lastStepDt, linear, angular);
  b.rb->setLinearVelocity(linear);
  b.rb->setAngularVelocity(angular);
}

BodyRec* WorldImpl::OwnerOf(const ColliderRec& r) const {
  for (const Node* n = r.collider->node(); n; n = n->Parent())
    for (auto& c : n->Components())
      if (auto* b = dynamic_cast<RigidBody*>(c.get()))
        if (b->rec_ && !b->IsDestroyed()) return b->rec_;
  return nullptr;
}

/// A copy of a hull already reduced to its corners: computing a hull takes far
/// more memory than keeping one, so it is done once, when the collider joins
/// the world (its level loads), and never again when a head bursts.
std::unique_ptr<btCollisionShape> CopyHull(const btCollisionShape* shape) {
  auto* hull = dynamic_cast<const btConvexHullShape*>(shape);
  if (!hull || hull->getNumPoints() == 0) return nullptr;
  auto copy = std::make_unique<btConvexHullShape>(&hull->getUnscaledPoints()[0][0], hull->getNumPoints());
  copy->setMargin(hull->getMargin());
  return copy;
}

void WorldImpl::RebuildProxy(ColliderRec& r) {
  UnfileProxy(r);
  r.blocker.reset();
  r.object.reset();
  auto oldShape = std::move(r.btShape);
  auto oldVertices = std::move(r.shape.vertices);
  r.triangles.reset();
  Node* n = r.collider->node();
  r.scale = n->LossyScale();
  ShapeDesc desc = r.collider->Shape();
  r.shape = shape::Scale(desc, r.scale);
  r.center = desc.center;
  r.upright = desc.upright;
  r.atNode = r.shape.kind == ShapeKind::Mesh;
  bool hull = r.shape.kind == ShapeKind::Mesh && r.shape.convex;
  // A flag changed, not the mesh (a fragment turning solid): keep its hull.
  if (hull && r.shape.vertices == oldVertices) r.btShape = CopyHull(oldShape.get());
  if (!r.btShape) r.btShape = MakeShape(r.shape, hull, r.triangles);
  oldShape.reset();
  ++r.generation;
  r.shapeDirty = false;
  r.sweep = r.btShape ? shape::SweepTargetOf(r.shape, r.btShape->getMargin()) : shape::SweepTarget{};
  if (!r.btShape) return;  // an empty mesh: nothing to hit
  btVector3 lo, hi;
  r.btShape->getAabb(btTransform::getIdentity(), lo, hi);
  r.boxCentre = (lo + hi) * 0.5f;
  r.boxHalf = (hi - lo) * 0.5f;
  r.object = std::make_unique<btCollisionObject>();
  r.object->setCollisionShape(r.btShape.get());
  r.object->setUserIndex(kUserProxy);
  r.object->setUserPointer(&r);
  PlaceProxy(r);
}

void WorldImpl::PlaceProxy(ColliderRec& r) {
  PoseOf(r, r.position, r.rotation);
  r.version = r.node->TransformVersion();
  if (!r.object) return;
  const btTransform pose = ToBt(r.position, r.rotation);
  if (r.parked) {
    FitParked(r, pose);
    // Only an exact test reads a parked proxy's object (see Object()).
    r.objectBehind = true;
    if (!r.blocker) return;
  }
  r.object->setWorldTransform(pose);
  r.objectBehind = false;
  if (!r.parked && r.inWorld)
    RefitQueryProxy(*queryBroadphase, *r.object);
  if (r.blocker) {
    r.blocker->setWorldTransform(pose);
    world->updateSingleAabb(r.blocker.get());
  }
}

void WorldImpl::FileProxy(ColliderRec& r) {
  if (!r.object) return;
  if (!r.inWorld) {
    r.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    queryWorld->addCollisionObject(r.object.get(), kGroupQueryOnly, 0);
    // Bounds with the contact margin, as every later placement and the
    // dynamics world's steps give them: a proxy's bounds do not depend on
    // whether it moved since it joined.
    queryWorld->updateSingleAabb(r.object.get());
    r.inWorld = true;
  }
  // A static solid (or a controller) blocks bodies itself; the proxies of
  // body parts and triggers serve queries only.
  const bool blocking = r.Solid() && !r.owner;
  const int flags = r.controller ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (blocking == (r.blocker != nullptr) && (!r.blocker || r.blocker->getCollisionFlags() == flags)) return;
  if (r.blocker) world->removeCollisionObject(r.blocker.get());
  r.blocker.reset();
  if (!blocking) return;
  r.blocker = std::make_unique<btCollisionObject>();
  r.blocker->setCollisionShape(r.btShape.get());
  r.blocker->setUserIndex(kUserProxy);
  r.blocker->setUserPointer(&r);
  r.blocker->setWorldTransform(r.Object().getWorldTransform());
  r.blocker->setCollisionFlags(flags);
  world->addCollisionObject(r.blocker.get(), kGroupStatic, kGroupDynamic);
}

void WorldImpl::UnfileProxy(ColliderRec& r) {
  if (r.inWorld && !r.parked) queryWorld->removeCollisionObject(r.object.get());
  r.inWorld = false;
  r.parked = false;
  if (r.blocker) world->removeCollisionObject(r.blocker.get());
  r.blocker.reset();
}

void WorldImpl::SyncStructure() {
  structureDirty = false;
  for (auto& r : colliders)
    if (r->shapeDirty) RebuildProxy(*r);
  for (auto& b : bodies) b->nextParts.clear();
  for (auto& r : colliders) {
    BodyRec* owner = r->Solid() && !r->controller && r->object ? OwnerOf(*r) : nullptr;
    r->owner = owner;
    if (owner) owner->nextParts.push_back(r.get());
    FileProxy(*r);
  }
  for (auto& b : bodies) {
    if (!b->rb || b->nextParts != b->parts) b->dirty = true;
    for (std::size_t i = 0; !b->dirty && i < b->parts.size(); ++i)
      if (b->parts[i]->generation != b->partGenerations[i]) b->dirty = true;
  }
  // Joints let go of bodies that are about to be rebuilt.
  for (auto& j : joints) {
    CharacterJoint* cj = j->joint;
    BodyRec* own = nullptr;
    for (RigidBody* b : cj->node()->GetComponents<RigidBody>())
      if (b->rec_) own = b->rec_;
    RigidBody* partner = cj->connectedBody_.get();
    BodyRec* connected = partner ? partner->rec_ : nullptr;
    bool rebuilt = (own && own->dirty) || (connected && connected->dirty);
    if (own != j->own || connected != j->connected || rebuilt || j->dirty) {
      RemoveConstraint(*j);
      j->own = own;
      j->connected = connected;
      j->dirty = true;
    }
  }
  for (auto& b : bodies)
    if (b->dirty) RebuildBody(*b);
  for (auto& j : joints)
    if (j->dirty) BuildJoint(*j);
  BuildRigs();
}

namespace {

/// How far a shape reaches from its frame's origin.
float Reach(const ScaledShape& s) {
  switch (s.kind) {
    case ShapeKind::Box: return math::Length(s.halfExtents);
    case ShapeKind::Sphere: return s.radius;
    case ShapeKind::Capsule: return s.radius + s.halfSegment;
    case ShapeKind::Mesh: {
      float r = 0;
      for (const Vec3& v : s.vertices) r = std::max(r, math::Length(v));
      return r;
    }
  }
  return 0;
}

/// Room about a rig's bound for its members' boxes, which Bullet grows by
/// its contact threshold, and for rounding.
constexpr float kRigSlack = 0.1f;

}  // namespace

void WorldImpl::BuildRigs() {
  // The topmost node from `n` up that carries a body in the world, if that
  // body is kinematic (a dead rig's bones move by physics, not by turning).
  auto anchorOf = [](const Node* n) -> const Node* {
    const Node* anchor = nullptr;
    bool kinematic = false;
    for (; n; n = n->Parent())
      for (auto& c : n->Components())
        if (auto* b = dynamic_cast<RigidBody*>(c.get()); b && b->rec_ && !b->IsDestroyed()) {
          anchor = n;
          kinematic = b->isKinematic_;
          break;
        }
    return kinematic ? anchor : nullptr;
  };
  for (auto& rig : rigs)
    DropRigBound(*rig);
  rigs.clear();
  for (auto& r : colliders) {
    r->rig = nullptr;
    if (!r->object || !r->inWorld || r->blocker || r->Solid() || r->controller) continue;
    const Node* anchor = anchorOf(r->collider->node());
    if (!anchor) continue;
    auto same = std::find_if(rigs.begin(), rigs.end(), [anchor](const auto& g) { return g->anchor == anchor; });
    if (same == rigs.end()) {
      rigs.push_back(std::make_unique<RigRec>());
      rigs.back()->anchor = const_cast<Node*>(anchor);
      same = rigs.end() - 1;
    }
    RigRec* rig = same->get();
    rig->members.push_back(r.get());
    r->rig = rig;
  }
  for (auto& r : colliders) {
    if (r->rig && !r->parked) Park(*r);
    if (!r->rig && r->parked) Unpark(*r);
  }
  for (auto& rig : rigs) {
    MeasureRig(*rig);
    PlaceRig(*rig);
    MoveRigBound(*rig);
  }
  for (auto& b : bodies) {
    b->rig = nullptr;
    if (!b->follower || !b->rb || !b->inWorld) continue;
    const Node* anchor = anchorOf(b->node);
    auto of = std::find_if(rigs.begin(), rigs.end(), [anchor](const auto& g) { return g->anchor == anchor; });
    if (of == rigs.end()) continue;
    b->rig = of->get();
    b->rig->followers.push_back(b.get());
  }
  CoverRigs();
}

void WorldImpl::CoverRigs() {
  ++rigsBuilt;
  auto rigOf = [](const NodeWatch& w) -> RigRec* {
    RigRec* rig = nullptr;
    for (ColliderRec* r : w.colliders) {
      if (!r->rig || (rig && r->rig != rig)) return nullptr;
      rig = r->rig;
    }
    for (BodyRec* b : w.bodies) {
      if (!b->rig || (rig && b->rig != rig)) return nullptr;
      rig = b->rig;
    }
    return rig;
  };
  for (auto& [node, w] : watches) {
    w->rig = rigOf(*w);
    w->rigBelow = 0;
  }
  for (auto& rig : rigs) rig->watches = 0;
  for (auto& [node, w] : watches) {
    RigRec* rig = w->rig;
    if (!rig) continue;
    ++rig->watches;
    // Counted by every watch of the same rig on the way up to its anchor.
    for (const Node* n = node;; n = n->Parent()) {
      if (!n) {
        // Not below its anchor after all: this rig takes in no subtree.
        rig->watches = 0;
        break;
      }
      auto up = watches.find(n);
      if (up != watches.end() && up->second->rig == rig) ++up->second->rigBelow;
      if (n == rig->anchor) break;
    }
  }
  for (auto& [node, w] : watches)
    if (w->rig && w->rig->watches == 0) w->rig = nullptr;
  // Room for the most a sync can list, so that steady play never grows a
  // list: a rig taken in whole queues all its followers at once.
  rigsWhole.reserve(rigs.size());
  followers.reserve(bodies.size());
  moved.reserve(watches.size());
  syncBatch.reserve(watches.size());
  coversValid = !structureDirty;
}

void WorldImpl::Park(ColliderRec& r) {
  queryWorld->removeCollisionObject(r.object.get());
  r.parked = true;
  r.parkedBox.m_clientObject = r.object.get();
  FitParked(r, r.Object().getWorldTransform());
}

void WorldImpl::Unpark(ColliderRec& r) {
  r.parked = false;
  queryWorld->addCollisionObject(&r.Object(), kGroupQueryOnly, 0);
  PlaceProxy(r);
}

bool WorldImpl::MeasureRig(RigRec& rig) {
  const Node* anchor = rig.anchor;
  rig.reach = anchor->ReachVersion();
  rig.scale = anchor->LossyScale();
  float radius = 0;
  for (ColliderRec* m : rig.members) {
    // However the joints between turn, the member's frame lies no farther
    // from the anchor than the offsets along the way, end to end.
    std::array<const Node*, 64> chain;
    std::size_t depth = 0;
    for (const Node* n = m->collider->node(); n != anchor; n = n->Parent()) {
      if (!n || depth == chain.size()) return false;
      chain[depth++] = n;
    }
    float scale = math::MaxAbs(rig.scale), reach = 0;
    while (depth > 0) {
      const Node* n = chain[--depth];
      reach += n->OffsetReach() * scale;
      scale *= n->ScaleReach();
    }
    if (m->shape.kind != ShapeKind::Mesh) reach += math::Length(m->center) * scale;
    radius = std::max(radius, reach + Reach(m->shape));
  }
  rig.radius = radius + kRigSlack;
  return true;
}

void WorldImpl::MoveRigBound(RigRec& rig) {
  const btVector3 centre = ToBt(rig.anchor->Position()), reach(rig.radius, rig.radius, rig.radius);
  if (rig.boundProxy) {
    queryBroadphase->setAabb(rig.boundProxy, centre - reach, centre + reach, dispatcher.get());
    return;
  }
  rig.bound.setUserIndex(kUserRig);
  rig.bound.setUserPointer(&rig);
  rig.boundProxy = queryBroadphase->createProxy(centre - reach, centre + reach, SPHERE_SHAPE_PROXYTYPE, &rig.bound,
                                                kGroupQueryOnly, 0, dispatcher.get());
  rig.bound.setBroadphaseHandle(rig.boundProxy);
}

void WorldImpl::DropRigBound(RigRec& rig) {
  if (!rig.boundProxy) return;
  queryBroadphase->destroyProxy(rig.boundProxy, dispatcher.get());
  rig.boundProxy = nullptr;
  rig.bound.setBroadphaseHandle(nullptr);
}

void WorldImpl::PlaceRig(RigRec& rig) {
  for (ColliderRec* m : rig.members)
    if (m->version != m->node->TransformVersion()) PlaceProxy(*m);
  rig.stale = false;
  FitMembers(rig);
}

void WorldImpl::FitMembers(RigRec& rig) {
  const float inf = std::numeric_limits<float>::infinity();
  btVector3 lo(inf, inf, inf), hi(-inf, -inf, -inf);
  for (const ColliderRec* m : rig.members)
    if (m->parked) {
      lo.setMin(m->parkedBox.m_aabbMin);
      hi.setMax(m->parkedBox.m_aabbMax);
    }
  rig.membersMin = lo;
  rig.membersMax = hi;
}

void WorldImpl::RebuildBody(BodyRec& b) {
  RigidBody* body = b.body;
  Node* n = body->node();
  if (b.rb && b.inWorld) {
    SettleFollower(b);  // a bone turning dynamic keeps the motion it had
    world->removeRigidBody(b.rb.get());
  }
  b.inWorld = false;
  b.parts = b.nextParts;
  b.partGenerations.clear();
  b.partPoses.clear();

  btTransform nodePose = NodePose(*n), toNode = nodePose.inverse();
  Vec3 com(0);
  for (ColliderRec* p : b.parts) {
    Vec3 pos;
    Quat rot;
    PoseOf(*p, pos, rot);
    btTransform rel = toNode * ToBt(pos, rot);
    b.partPoses.push_back(rel);
    b.partGenerations.push_back(p->generation);
    com += ToVec(rel * ToBt(p->shape.BoundsCentre()));
  }
  if (!b.parts.empty()) com /= static_cast<float>(b.parts.size());
  btTransform fromCom(btQuaternion::getIdentity(), ToBt(com)), toCom = fromCom.inverse();

  auto compound = std::make_unique<btCompoundShape>();
  std::vector<std::unique_ptr<btCollisionShape>> children;
  float smallest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < b.parts.size(); ++i) {
    std::unique_ptr<btTriangleMesh> unused;
    // A moving body needs convex pieces: meshes become their hulls, taken
    // from the proxy when it has one.
    auto s = CopyHull(b.parts[i]->btShape.get());
    if (!s) s = MakeShape(b.parts[i]->shape, true, unused);
    compound->addChildShape(toCom * b.partPoses[i], s.get());
    smallest = std::min(smallest, b.parts[i]->shape.SmallestHalfExtent());
    children.push_back(std::move(s));
  }
  if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
  bool hasShape = compound->getNumChildShapes() > 0;
  btCollisionShape* use = hasShape ? static_cast<btCollisionShape*>(compound.get()) : b.placeholder.get();

  bool dynamic = !body->isKinematic_;
  float mass = dynamic ? std::max(body->mass_, 1e-3f) : 0.f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) use->calculateLocalInertia(mass, inertia);
  if (!b.rb) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, use, inertia);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(kUserBody);
    b.rb->setUserPointer(&b);
    b.rb->setLinearVelocity(ToBt(body->velocity_));
    b.rb->setAngularVelocity(ToBt(body->angularVelocity_));
  } else {
    b.rb->setCollisionShape(use);
    b.rb->setMassProps(mass, inertia);
  }
  // The old compound goes only once the body no longer points at it.
  std::swap(b.compound, compound);
  std::swap(b.childShapes, children);

  int cf = b.rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (!dynamic) cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.rb->setCollisionFlags(cf);
  int rf = b.rb->getFlags();
  rf = dynamic && body->useGravity_ ? (rf & ~BT_DISABLE_WORLD_GRAVITY) : (rf | BT_DISABLE_WORLD_GRAVITY);
  b.rb->setFlags(rf);
  btTransform pose = nodePose * fromCom;
  b.rb->setWorldTransform(pose);
  b.rb->setInterpolationWorldTransform(pose);
  b.rb->setDamping(std::clamp(body->drag_, 0.f, 1.f), std::clamp(body->angularDrag_, 0.f, 1.f));
  b.rb->updateInertiaTensor();
  if (dynamic && hasShape) {
    // Small fast pieces would tunnel through thin walls without this.
    b.rb->setCcdMotionThreshold(smallest);
    b.rb->setCcdSweptSphereRadius(smallest * 0.5f);
  } else {
    b.rb->setCcdMotionThreshold(0);
  }
  int group = dynamic ? kGroupDynamic : kGroupKinematic;
  int mask = !hasShape ? 0 : dynamic ? (kGroupDynamic | kGroupStatic | kGroupKinematic) : kGroupDynamic;
  world->addRigidBody(b.rb.get(), group, mask);
  b.inWorld = true;
  if (!(dynamic && body->useGravity_)) b.rb->setGravity(btVector3(0, 0, 0));
  if (dynamic) {
    b.rb->forceActivationState(ACTIVE_TAG);
    b.rb->setDeactivationTime(0);
  } else {
    // A kinematic body without a solid collider touches nothing (a living
    // rig's ragdoll part, following its bone): it sleeps, so the steps skip
    // its bounds and its velocity (BodyRec::follower). It still follows its
    // node, so it has its true velocity when it turns dynamic.
    b.rb->forceActivationState(hasShape ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  }
  b.follower = !dynamic && !hasShape;
  if (b.follower) {
    // As Bullet takes a body just added: where it stands is where the next
    // step measures its move from.
    b.before = pose;
    b.placedFor = stepsTaken + 1;
    b.placedBeforeFor = -1;
  }
  b.dynamic = dynamic;
  b.comLocal = com;
  b.version = n->TransformVersion();
  b.dirty = false;
  b.partsMoved = false;
}

void WorldImpl::UpdateParts(BodyRec& b) {
  btTransform toNode = NodePose(*b.body->node()).inverse();
  btTransform toCom = btTransform(btQuaternion::getIdentity(), ToBt(b.comLocal)).inverse();
  bool changed = false;
  for (std::size_t i = 0; i < b.parts.size() && i < static_cast<std::size_t>(b.compound->getNumChildShapes()); ++i) {
    Vec3 pos;
    Quat rot;
    PoseOf(*b.parts[i], pos, rot);
    btTransform rel = toNode * ToBt(pos, rot);
    if (!Differs(rel, b.partPoses[i])) continue;
    b.partPoses[i] = rel;
    b.compound->updateChildTransform(static_cast<int>(i), toCom * rel, false);
    changed = true;
  }
  if (changed) {
    b.compound->recalculateLocalAabb();
    if (b.inWorld) world->updateSingleAabb(b.rb.get());
  }
}

bool WorldImpl::SyncTransforms(bool withFollowers) {
  bool again = false;
  // The two lists trade buffers, so steady play never grows either.
  std::vector<NodeWatch*>& batch = syncBatch;
  batch.clear();
  batch.swap(moved);
  // A subtree taken in under rigs built before the last structure pass is
  // taken in node by node: what lies below may be another rig's by now.
  for (std::size_t i = 0; i < batch.size(); ++i)  // by index: it grows
    if (NodeWatch* w = batch[i]; w->took && (w->tookAt != rigsBuilt || !coversValid || !w->rig)) {
      w->took = false;
      QueueBelow(*w->node, batch);
    }
  // Moves made from here on (none are expected) queue for the next sync.
  for (NodeWatch* w : batch) w->queued = false;
  Node::WatchersCaughtUp();
  std::vector<BodyRec*>& partsMoved = syncPartsMoved;
  partsMoved.clear();
  ++syncCount;
  rigsMoved.clear();
  auto takeIn = [&](ColliderRec* r) {
    Node* n = r->node;
    std::uint64_t v = n->TransformVersion();
    if (v == r->version) return;
    if (ScaleDiffers(n->LossyScale(), r->scale)) {
      r->shapeDirty = true;
      again = true;
    }
    // Moving a node under another parent can hand its collider to another body.
    if (r->Solid() && !r->controller && r->object && OwnerOf(*r) != r->owner) again = true;
    if (r->owner && !r->owner->partsMoved) {
      r->owner->partsMoved = true;
      partsMoved.push_back(r->owner);
    }
    PlaceProxy(*r);
  };
  auto seeRig = [&](RigRec* rig) {
    if (rig->seenAt == syncCount) return;
    rig->seenAt = syncCount;
    rigsMoved.push_back(rig);
    rig->eager = rig->anchor->ReachVersion() != rig->reach || ScaleDiffers(rig->anchor->LossyScale(), rig->scale);
    if (!rig->eager) rig->stale = true;  // placed when a cast comes near
  };
  std::vector<RigRec*>& whole = rigsWhole;
  whole.clear();
  for (NodeWatch* w : batch) {
    if (w->took) {
      // Every member and follower of the rig, whatever moved of it.
      w->took = false;
      if (w->rig->wholeAt != syncCount) {
        w->rig->wholeAt = syncCount;
        whole.push_back(w->rig);
        seeRig(w->rig);
      }
      continue;
    }
    for (ColliderRec* r : w->colliders) {
      if (RigRec* rig = r->rig) {
        seeRig(rig);
        if (!rig->eager) continue;
      }
      takeIn(r);
    }
  }
  for (RigRec* rig : rigsMoved) {
    if (rig->eager) {
      // Something moved along or changed size: every member as above, and
      // the bound measured again.
      for (ColliderRec* m : rig->members) takeIn(m);
      if (!MeasureRig(*rig)) again = true;
      rig->stale = false;
      FitMembers(*rig);
    }
    MoveRigBound(*rig);
  }
  auto follow = [&](BodyRec* b) {
    if (withFollowers) {
      PlaceFollower(*b);
    } else if (!b->followPending) {
      b->followPending = true;
      followers.push_back(b);
    }
  };
  for (RigRec* rig : whole)
    for (BodyRec* b : rig->followers)
      if (b->rb && b->inWorld) follow(b);
  for (NodeWatch* w : batch)
    for (BodyRec* b : w->bodies) {
      if (!b->rb || !b->inWorld) continue;
      if (b->follower) {
        // Taken in with its whole rig above.
        if (!(b->rig && b->rig->wholeAt == syncCount)) follow(b);
        continue;
      }
      Node* n = b->node;
      std::uint64_t v = n->TransformVersion();
      if (v == b->version) continue;
      b->version = v;
      btTransform pose = b->BodyPoseFromNode();
      if (!b->dynamic) {
        // Bullet derives a kinematic body's velocity from this move at the next step.
        b->rb->setWorldTransform(pose);
        world->updateSingleAabb(b->rb.get());
      } else if (Differs(pose, b->rb->getWorldTransform())) {
        // Someone moved a dynamic body's node by hand: teleport it there.
        b->rb->setWorldTransform(pose);
        b->rb->setInterpolationWorldTransform(pose);
        b->rb->activate(true);
        world->updateSingleAabb(b->rb.get());
      }
    }
  for (BodyRec* b : partsMoved) {
    // A body not in the world yet keeps the flag; its build takes the poses.
    if (!b->rb || !b->inWorld) continue;
    UpdateParts(*b);
    b->partsMoved = false;
  }
  if (again) MarkStructureDirty();
  return again;
}

void WorldImpl::RemoveConstraint(JointRec& j) {
  if (j.constraint && j.inWorld) world->removeConstraint(j.constraint.get());
  j.inWorld = false;
  j.constraint.reset();
}

namespace {

/// Frame whose X is the twist axis and Z the first swing axis (the cone's
/// first span limits turning about Z).
btMatrix3x3 JointBasis(Vec3 twist, Vec3 swing) {
  Vec3 x = math::SafeNormalize(twist);
  if (x == Vec3(0)) x = math::Right();
  Vec3 z = swing - x * glm::dot(swing, x);
  z = math::SafeNormalize(z);
  if (z == Vec3(0)) {
    z = math::SafeNormalize(glm::cross(x, std::abs(x.y) < 0.9f ? math::Up() : math::Forward()));
  }
  Vec3 y = glm::cross(z, x);
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace

void WorldImpl::BuildJoint(JointRec& j) {
  j.dirty = false;
  CharacterJoint* cj = j.joint;
  if (!j.own || !j.own->rb) return;
  RigidBody* partner = cj->connectedBody_.get();
  if (partner && (!j.connected || !j.connected->rb)) return;  // waits for its partner
  Node* n = cj->node();
  if (!j.captured) {
    btTransform local(JointBasis(cj->axis_, cj->swingAxis_), ToBt(cj->anchor_ * n->LossyScale()));
    btTransform inWorld = NodePose(*n) * local;
    j.frameInOwnNode = local;
    j.frameInConnectedNode = partner ? NodePose(*partner->node()).inverse() * inWorld : inWorld;
    j.captured = true;
  }
  float low = cj->lowTwistLimit_ * math::kDeg2Rad, high = cj->highTwistLimit_ * math::kDeg2Rad;
  if (high < low) std::swap(low, high);
  // The cone's twist range is symmetric: turn the partner's frame to the
  // middle of the authored range.
  btTransform middle(btQuaternion(btVector3(1, 0, 0), (low + high) * 0.5f));
  auto fromCom = [](const BodyRec& b) {
    return btTransform(btQuaternion::getIdentity(), ToBt(b.comLocal)).inverse();
  };
  j.frameB = fromCom(*j.own) * j.frameInOwnNode;
  j.frameA = (j.connected ? fromCom(*j.connected) : btTransform::getIdentity()) * j.frameInConnectedNode * middle;
  btRigidBody& a = j.connected ? *j.connected->rb : btTypedConstraint::getFixedBody();
  j.constraint = std::make_unique<btConeTwistConstraint>(a, *j.own->rb, j.frameA, j.frameB);
  j.constraint->setLimit(std::max(cj->swing1Limit_ * math::kDeg2Rad, 1e-3f),
                         std::max(cj->swing2Limit_ * math::kDeg2Rad, 1e-3f), std::max((high - low) * 0.5f, 1e-3f));
  if (j.own->dynamic || (j.connected && j.connected->dynamic)) {
    world->addConstraint(j.constraint.get(), true);
    j.inWorld = true;
  }
}

}  // namespace physics_detail
