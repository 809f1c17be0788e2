#pragma once
/// Internals of the physics world, shared by its source files only.
///
/// Every registered collider has one collision object of its own, its proxy,
/// which follows its node and is what queries test. A static solid collider's
/// proxy also blocks rigid bodies. A rigid body is a separate Bullet body
/// whose compound shape copies the solid colliders it carries; their proxies
/// then only serve queries. Triggers only serve queries.
///
/// Proxies live in a collision world of their own, which never steps and
/// which is all that queries search: the dynamics world's broadphase never
/// looks for pairs among a crowd's limbs, which move every frame and touch
/// nothing, its step never refreshes their bounds, and a query never wades
/// through the rigid bodies of every living rig's bones, which no query can
/// hit. A proxy that blocks bodies has a twin in the dynamics world, sharing
/// its shape and pose, for the bodies to meet.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/inline_list.h"
#include "platform/engine/node.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shape.h"
#include "platform/physics/sphere_sweep.h"

class Collider;
class CharacterController;
class CharacterJoint;
class Node;
class RigidBody;

namespace physics_detail {

// Collision filter groups. A pair collides when each one's group is in the
// other's mask.
enum : int {
  kGroupDynamic = 1,
  kGroupStatic = 2,
  kGroupKinematic = 4,
  kGroupQueryOnly = 64,
};

// What a collision object's user pointer points at.
enum : int { kUserProxy = 1, kUserBody = 2, kUserRig = 3 };

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

struct BodyRec;
struct RigRec;

struct ColliderRec {
  // What placing a rig's member and a cast's test of it read comes first and
  // together: a frame places every living rig's members, and the records lie
  // far apart, so each line a record spreads over is most often a miss.
  Collider* collider = nullptr;            // unregistered in its OnDisable, so never dangling
  Node* node = nullptr;  // the collider's, which a component never leaves
  std::uint64_t version = 0;  // node transform version at the last placement
  RigRec* rig = nullptr;  // the rig whose casts place it, for a rig's triggers
  // In this order, so that each goes before what it refers to.
  std::unique_ptr<btTriangleMesh> triangles;  // storage of a triangle-mesh shape
  std::unique_ptr<btCollisionShape> btShape;  // the proxy's shape
  std::unique_ptr<btCollisionObject> object;  // the proxy (none for an empty mesh)
  bool inWorld = false;  // the proxy is in the query world
  // A rig's trigger is parked: out of the query world's tree, which it would
  // leave and rejoin at nearly every placement, and met by the casts through
  // its rig's bound instead; `parkedBox` holds its box for them.
  bool parked = false;
  bool upright = false;
  bool atNode = false;  // the shape's frame is the node's own (a mesh), `center` aside
  Vec3 center{0};  // as authored, in the node's local units
  Vec3 position{0};  // pose of the shape's frame
  Quat rotation{1, 0, 0, 0};
  // The shape's box about its own frame, as Bullet bounds it (margin
  // included): a parked member's box is worked out from it without reading
  // the shape, which lives apart from the record.
  btVector3 boxCentre{0, 0, 0}, boxHalf{0, 0, 0};
  btBroadphaseProxy parkedBox;
  std::unique_ptr<btCollisionObject> blocker;  // its twin in the dynamics world while it blocks bodies
  shape::SweepTarget sweep;  // the shape as sphere casts meet it
  BodyRec* owner = nullptr;  // the body that carries it, for solid colliders
  CharacterController* controller = nullptr;  // the same object when it is a controller
  ScaledShape shape;
  Vec3 scale{1};
  std::uint64_t generation = 0;  // counts shape rebuilds
  bool shapeDirty = true;

  // A parked proxy's object lags its pose: a rig's members are placed at
  // nearly every move, and only the few exact tests read the object.
  mutable bool objectBehind = false;

  bool Solid() const;
  /// The proxy's object, brought to the pose first.
  btCollisionObject& Object() const {
    if (objectBehind) {
      object->setWorldTransform(ToBt(position, rotation));
      objectBehind = false;
    }
    return *object;
  }
  /// A point in the shape's frame.
  Vec3 ToLocal(Vec3 world) const { return glm::inverse(rotation) * (world - position); }
};

struct BodyRec {
  // What placing a follower reads comes first and together (see ColliderRec).
  RigidBody* body = nullptr;
  Node* node = nullptr;  // the body's, which a component never leaves
  RigRec* rig = nullptr;  // the rig it follows a bone of, for a follower
  std::unique_ptr<btRigidBody> rb;
  std::uint64_t version = 0;
  bool dirty = true;
  bool inWorld = false;
  bool partsMoved = false;
  bool followPending = false;  // in WorldImpl::followers
  bool dynamic = false;  // as built
  // A kinematic body that touches nothing (a living rig's ragdoll part,
  // following its bone) sleeps as far as Bullet knows: a step would work out
  // every such body's velocity from its last move, and hundreds of bones move
  // every step while almost none is ever asked. Instead the poses before its
  // last two placements are kept, with the steps that took them, and the
  // velocity the last step would have given is worked out when asked (a
  // read, or the body turning dynamic), the way Bullet works it out.
  bool follower = false;
  Vec3 comLocal{0};  // centre of mass from the node, in the node's rotated frame
  long placedFor = 0;        // the step that takes (or took) the latest placement
  long placedBeforeFor = 0;  // the step that took the placement before it
  btTransform before = btTransform::getIdentity(), beforeThat = btTransform::getIdentity();
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::unique_ptr<btSphereShape> placeholder;  // shape of a body without solid colliders
  std::vector<ColliderRec*> parts, nextParts;
  std::vector<std::uint64_t> partGenerations;
  std::vector<btTransform> partPoses;  // each part's frame relative to the body's node
  Vec3 force{0};  // Force and Acceleration modes wait here for the next step

  btTransform BodyPoseFromNode() const;
  /// A follower's velocity as of the last of `steps` steps, `dt` long.
  void FollowerVelocity(long steps, float dt, btVector3& linear, btVector3& angular) const;
};

/// The triggers of one rig (a living enemy's limbs and what it holds): they
/// move every frame and only casts meet them, and most casts pass far from
/// most rigs. So a sync does not place them; it moves one bound about the
/// rig's anchor (the topmost node of theirs that carries a rigid body, a
/// skeleton's hips), which holds them however the rig turns its joints, and
/// a cast places the rigs whose bounds it comes into before it looks. A rig
/// whose reach grew (a limb moved out rather than turned, a scale grew, a
/// node joined or left) is placed at once and its bound measured again.
struct RigRec {
  Node* anchor = nullptr;  // non-owning; the rigs are rebuilt with every structure pass
  std::vector<ColliderRec*> members;
  std::vector<BodyRec*> followers;  // the bodies that follow its bones, the anchor's among them
  std::uint32_t watches = 0;  // the watched nodes whose records are all its own
  std::uint64_t wholeAt = 0;  // the sync that last took it in whole
  float radius = 0;  // of the bound about the anchor, world units
  std::uint64_t reach = 0;  // the anchor's reach version when it was measured
  Vec3 scale{1};  // and its scale
  bool stale = false;  // some member may not be where its node is
  // The box of its parked members as last placed: a cast that passes it by
  // (most that come into the bound do) tests none of them.
  btVector3 membersMin{0, 0, 0}, membersMax{0, 0, 0};
  std::uint64_t seenAt = 0;  // the sync that last looked at it
  bool eager = false;  // its reach changed: placed at once in that sync
  // Its bound, a leaf of the query tree: a cast meets it as it meets the
  // proxies (one descent finds both), and tests its members then. Bullet's
  // own sweeps take the leaf's object for a proxy's and reject it (kUserRig).
  btCollisionObject bound;
  btBroadphaseProxy* boundProxy = nullptr;
};

struct JointRec {
  CharacterJoint* joint = nullptr;
  std::unique_ptr<btConeTwistConstraint> constraint;
  bool inWorld = false;
  BodyRec* own = nullptr;
  BodyRec* connected = nullptr;
  bool dirty = true;
  bool captured = false;
  btTransform frameInOwnNode, frameInConnectedNode;  // rigid, world units
  btTransform frameA, frameB;  // as given to the constraint (A: connected, B: own)
};

struct WorldImpl;

/// The records that follow one node. The node reports each of its moves
/// here, so a sync visits only what moved instead of every collider and
/// body of the world (queries sync, and a frame makes hundreds of them).
struct NodeWatch final : TransformWatcher {
  bool queued = false;  // in WorldImpl::moved
  // Told of a move, it took in the whole subtree below (see `rig`): the sync
  // takes in the whole rig, or, when the rigs were built again since, every
  // watched node below.
  bool took = false;
  WorldImpl* world = nullptr;
  // A node carries one collider or one body, or a bone both, nearly always.
  InlineList<ColliderRec*, 1> colliders;
  InlineList<BodyRec*, 1> bodies;
  // Set when every record here is of one rig (its triggers, its followers).
  // A rig's nodes move every frame and a move walks every watched node below
  // the mover; when all of them are this rig's (`rigBelow` of them, this one
  // included, and as many as the node counts below it), the walk stops here
  // and the sync takes in the rig at once.
  RigRec* rig = nullptr;
  std::uint32_t rigBelow = 0;
  std::uint64_t tookAt = 0;  // the rigs' build that `took` was under
  Node* node = nullptr;

  bool NodeMoved(Node&) override;
  void WatchedBelowChanged() override;
};

/// What one move of a character controller did.
struct MoveOutcome {
  Vec3 displacement{0};
  int flags = 0;
  bool grounded = false;
};

struct WorldImpl {
  WorldImpl();
  ~WorldImpl();

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  /// Every proxy, for queries (kGroupQueryOnly). Its broadphase defers pair
  /// search to a step that never comes.
  std::unique_ptr<btDbvtBroadphase> queryBroadphase;
  std::unique_ptr<btCollisionWorld> queryWorld;
  Vec3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = true;
  /// Wall-clock seconds of Bullet's own part of the last step (the
  /// stepSimulation call alone), and steps taken: what the frame benchmark
  /// weighs the whole frame against.
  double bulletStepSeconds = 0;
  long stepsTaken = 0;
  float lastStepDt = 0;  // the length of the last step

  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<JointRec>> joints;
  std::vector<std::unique_ptr<RigRec>> rigs;
  std::uint64_t syncCount = 0;
  std::vector<RigRec*> rigsMoved;
  std::vector<RigRec*> rigsWhole;  // scratch of the sync: the rigs taken in whole
  bool structureDirty = false;
  // The watches' rigs hold as the rigs were built (`rigsBuilt` times so far):
  // no structure change and no watched node joining or leaving a subtree
  // since. Until they are built again, no watch takes in a subtree.
  bool coversValid = false;
  std::uint64_t rigsBuilt = 0;
  void MarkStructureDirty() {
    structureDirty = true;
    coversValid = false;
  }
  /// Queues the watch of every watched node below `n`.
  void QueueBelow(Node& n, std::vector<NodeWatch*>& into);
  /// Which watches are wholly a rig's, and how many of its watches lie below each.
  void CoverRigs();
  /// Watches by node, and those whose node moved since the last sync.
  std::unordered_map<const Node*, std::unique_ptr<NodeWatch>> watches;
  std::vector<NodeWatch*> moved;
  /// Scratch lists of the sync and the step, kept so that they keep their
  /// capacity from frame to frame.
  std::vector<NodeWatch*> syncBatch;
  std::vector<BodyRec*> syncPartsMoved;
  /// Kinematic bodies that touch nothing (a living rig's bones) whose nodes
  /// moved since their last placement. Only a step reads their poses (for the
  /// velocity they have when they turn dynamic), and queries never meet
  /// them, so a query's sync leaves them here for the next full one.
  std::vector<BodyRec*> followers;
  struct Ordered {
    int depth;
    std::size_t seq;
    BodyRec* body;
    JointRec* joint;
  };
  std::vector<Ordered> stepOrder;
  /// The casts' walk over the query tree: a branch, or a proxy to test (a
  /// leaf of the tree, a rig's member).
  struct TreeStep {
    enum class Kind : std::uint8_t { Branch, Proxy };
    const void* item;
    float entry;
    Kind kind;
  };
  std::vector<TreeStep> walkStack;
  /// The boxes a short cast's descent met, with the order it met them in.
  struct NearStep {
    btBroadphaseProxy* proxy;
    float entry;
    std::uint32_t order;
  };
  std::vector<NearStep> nearSteps;

  // ---- registration (world_registry.cpp) ----
  void Add(Collider* c);
  void Remove(Collider* c);
  void Changed(Collider* c);
  void Add(RigidBody* b);
  void Remove(RigidBody* b);
  void Changed(RigidBody* b);
  void Add(CharacterJoint* j);
  void Remove(CharacterJoint* j);
  void Changed(CharacterJoint* j);
  void WakeAll();
  /// Starts or stops following a record's node; the node's watch goes with
  /// its last record.
  void Watch(ColliderRec* r);
  void Unwatch(ColliderRec* r);
  void Watch(BodyRec* b);
  void Unwatch(BodyRec* b);
  NodeWatch& WatchOf(Node* n);
  void DropIfUnused(NodeWatch& w);

  // ---- keeping up with the scene (world_sync.cpp) ----
  /// Everything moved since the last sync, for a step or a body's own pose.
  void Sync() { Sync(true); }
  /// What a query can meet: all but the bodies that touch nothing.
  void SyncForQuery() { Sync(false); }
  void Sync(bool followers);
  void SyncStructure();
  /// Places what moved; true when that calls for another structure pass.
  bool SyncTransforms(bool followers);
  void PlaceFollower(BodyRec& b);
  /// Gives a follower's Bullet body the velocity it has now, before it is
  /// read there (it turns dynamic, or leaves the world).
  void SettleFollower(BodyRec& b) const;
  void RebuildProxy(ColliderRec& r);
  void PlaceProxy(ColliderRec& r);
  void FileProxy(ColliderRec& r);
  /// Takes the proxy and its twin out of their worlds.
  void UnfileProxy(ColliderRec& r);
  BodyRec* OwnerOf(const ColliderRec& r) const;
  void RebuildBody(BodyRec& b);
  void RemoveConstraint(JointRec& j);
  /// The rigs again, from which triggers hang below which bodies.
  void BuildRigs();
  /// Measures the rig's bound again; false when a member no longer hangs
  /// below the anchor (the structure changed).
  bool MeasureRig(RigRec& rig);
  void MoveRigBound(RigRec& rig);
  void DropRigBound(RigRec& rig);
  /// Places every member not where its node is.
  void PlaceRig(RigRec& rig);
  /// Its members' box, from their boxes as placed.
  static void FitMembers(RigRec& rig);
  /// A rig's member leaves the query tree, or rejoins it.
  void Park(ColliderRec& r);
  void Unpark(ColliderRec& r);
  void BuildJoint(JointRec& j);
  void UpdateParts(BodyRec& b);

  // ---- the step (world_step.cpp) ----
  void Step(float dt);
  void TuneSolver(float dt);
  void ProjectJoints();
  void WriteBack();

  // ---- queries (world_queries.cpp) ----
  bool Accepts(const btCollisionObject* obj, LayerMask mask, bool triggers, const Node* ignoreSubtree) const;
  /// Length of a cast without limit: far enough to leave everything behind.
  float UnlimitedLength(Vec3 origin) const;
  bool StartsInside(const ColliderRec& r, Vec3 origin, float radius) const;
  std::optional<Hit> RayCast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, const Node* ignoreRoot,
                             std::string_view insideTag);
  std::optional<Hit> SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, LayerMask mask,
                                const Node* ignoreRoot, std::string_view insideTag);
  void CollectTriangles(LayerMask mask, std::vector<Vec3>& vertices, std::vector<int>& indices);

  // ---- character controllers (world_controller.cpp) ----
  struct SweepHit {
    float distance;
    Vec3 normal;
  };
  /// Nearest solid surface that a capsule moving from `from` along `dir`
  /// (unit) runs into within `length`, ignoring the mover's own subtree and
  /// surfaces it is already leaving.
  std::optional<SweepHit> SweepSolid(const btConvexShape& shape, Vec3 from, Vec3 dir, float length,
                                     const Node* ignore);
  MoveOutcome MoveController(CharacterController& cc, Vec3 motion);
};

/// A shape for Bullet from a measured shape; meshes become convex hulls when
/// `convex` (bodies need them), triangle meshes otherwise (stored in `storage`).
std::unique_ptr<btCollisionShape> MakeShape(const ScaledShape& s, bool convex,
                                            std::unique_ptr<btTriangleMesh>& storage);

}  // namespace physics_detail
