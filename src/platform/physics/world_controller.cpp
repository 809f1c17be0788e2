// Character controllers: sweep the capsule, stop short of what it meets,
// slide along the rest.
#include <algorithm>
#include <cmath>

#include "platform/engine/node.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/world_impl.h"

namespace physics_detail {

namespace {

// Shorter remainders end a pass.
constexpr float kMinMove = 1e-5f;
// A step toward a surface the capsule already rests against comes out of the
// sweep as a few millionths of a unit, either way. Taken, it would let a
// standing controller creep, and read a velocity where the game must see
// exactly none; so steps this short toward a surface are not taken.
constexpr float kContactNoise = 0.001f;
// The capsule keeps at least this far from surfaces, so that sweeps along a
// surface it rests on never graze it.
constexpr float kMinSkin = 0.004f;

}  // namespace

std::optional<WorldImpl::SweepHit> WorldImpl::SweepSolid(const btConvexShape& shape, Vec3 from, Vec3 dir,
                                                         float length, const Node* ignore) {
  struct Callback final : btCollisionWorld::ConvexResultCallback {
    Callback(const WorldImpl& w, const Node* ignore, Vec3 dir) : w(w), ignore(ignore), dir(dir) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (!w.Accepts(obj, LayerMask{~0u}, false, ignore)) return false;
      if (twinsDone && static_cast<const ColliderRec*>(obj->getUserPointer())->blocker) return false;
      // What physics moves (a ragdoll, a fragment of armour) never blocks a
      // walker: a body that fell where the player stands, or across a
      // corridor, would hold them there for good.
      const BodyRec* owner = static_cast<const ColliderRec*>(obj->getUserPointer())->owner;
      return !(owner && owner->dynamic);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      Vec3 nv = math::SafeNormalize(ToVec(n));
      // A surface the capsule moves along or away from does not block it;
      // this also lets it leave something it was pushed into.
      if (glm::dot(nv, dir) > -1e-3f) return m_closestHitFraction;
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      normal = nv;
      hit = true;
      return m_closestHitFraction;
    }
    const WorldImpl& w;
    const Node* ignore;
    Vec3 dir;
    Vec3 normal{0};
    bool hit = false;
    bool twinsDone = false;
  };
  Callback cb(*this, ignore, dir);
  btTransform a(btQuaternion::getIdentity(), ToBt(from));
  btTransform b(btQuaternion::getIdentity(), ToBt(from + dir * length));
  // What blocks bodies first, through their twins, then the rest; surfaces
  // met at the same distance keep that order.
  world->convexSweepTest(&shape, a, b, cb);
  cb.twinsDone = true;
  queryWorld->convexSweepTest(&shape, a, b, cb);
  if (!cb.hit) return std::nullopt;
  return SweepHit{cb.m_closestHitFraction * length, cb.normal};
}

MoveOutcome WorldImpl::MoveController(CharacterController& cc, Vec3 motion) {
  SyncForQuery();
  ColliderRec* rec = cc.rec_;
  MoveOutcome out;
  if (!rec || !rec->object) return out;
  Node* self = cc.node();
  btCapsuleShape capsule(std::max(rec->shape.radius, 1e-3f), 2 * rec->shape.halfSegment);
  const float skin = std::max(cc.skinWidth(), kMinSkin);
  const float walkable = std::cos(std::clamp(cc.slopeLimit(), 0.f, 90.f) * math::kDeg2Rad) - 1e-4f;
  const Vec3 up = math::Up();

  // One pass: move along `motion`, stopping `skin` short of each surface met
  // and sliding the rest along it. `vertical` passes stand on walkable ground
  // instead of sliding down it. Returns whether a steep surface blocked it.
  auto pass = [&](Vec3& pos, Vec3 motion, bool vertical, MoveOutcome& o) {
    bool steep = false;
    Vec3 remaining = motion;
    Vec3 planes[4];
    int planeCount = 0;
    for (int iteration = 0; iteration < 4; ++iteration) {
      float len = math::Length(remaining);
      if (len < kMinMove) break;
      Vec3 dir = remaining / len;
      auto hit = SweepSolid(capsule, pos, dir, len + skin, self);
      if (!hit) {
        pos += remaining;
        break;
      }
      Vec3 n = hit->normal;
      // Keep `skin` between the capsule and the surface along its normal, not
      // along the motion: a slanting approach would otherwise end closer.
      float facing = std::max(-glm::dot(dir, n), 0.05f);
      float travel = std::min(hit->distance - skin / facing, len);
      if (travel < kContactNoise) travel = 0;
      pos += dir * travel;
      bool ground = n.y >= walkable;
      if (ground) {
        o.flags |= kCollidedBelow;
        o.grounded = true;
      } else if (n.y < -0.7f) {
        o.flags |= kCollidedAbove;
      } else {
        o.flags |= kCollidedSides;
        steep = true;
      }
      if (vertical && ground && dir.y < 0) break;  // standing: nothing left to do
      Vec3 left = dir * (len - travel);
      if (!vertical && !ground) {
        // Walls turn a walk aside but never lift it: slide horizontally.
        Vec3 flat = math::SafeNormalize(Vec3(n.x, 0, n.z));
        if (flat != Vec3(0)) n = flat;
      }
      left -= n * glm::dot(left, n);
      for (int k = 0; k < planeCount; ++k)
        if (glm::dot(left, planes[k]) < -1e-6f) {
          // Into a corner: follow the crease of the two surfaces, if anything.
          Vec3 crease = math::SafeNormalize(glm::cross(planes[k], n));
          left = crease * glm::dot(left, crease);
          break;
        }
      if (planeCount < 4) planes[planeCount++] = n;
      remaining = left;
    }
    return steep;
  };

  Vec3 start = rec->position;
  Vec3 horizontal(motion.x, 0, motion.z);
  Vec3 pos = start;
  bool blocked = pass(pos, horizontal, false, out);

  // A wall that stopped a grounded walk may be a step: try again from a
  // little higher and keep that attempt if it got further.
  float stepOffset = cc.stepOffset();
  if (blocked && stepOffset > 0 && cc.isGrounded()) {
    MoveOutcome side, landing;
    Vec3 p = start;
    auto ceiling = SweepSolid(capsule, p, up, stepOffset + skin, self);
    float rise = ceiling ? std::max(0.f, ceiling->distance - skin) : stepOffset;
    p += up * rise;
    pass(p, horizontal, false, side);
    pass(p, -up * rise, true, landing);
    // Only a step that ends on walkable ground counts: a steep slope is no
    // staircase.
    auto progress = [&](Vec3 q) { return math::Length(Vec3(q.x - start.x, 0, q.z - start.z)); };
    if (rise > 0 && landing.grounded && progress(p) > progress(pos) + kContactNoise) {
      pos = p;
      out.flags = side.flags | landing.flags;
      out.grounded = true;
    }
  }

  pass(pos, up * motion.y, true, out);
  out.displacement = pos - start;
  return out;
}

}  // namespace physics_detail
