// Ray and sphere casts, and the triangles the navigation mesh is built from.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

#include "platform/engine/node.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/sweep_reject.h"
#include "platform/physics/world_impl.h"

namespace physics_detail {

bool WorldImpl::Accepts(const btCollisionObject* obj, LayerMask mask, bool triggers, const Node* ignore) const {
  if (!obj || obj->getUserIndex() != kUserProxy) return false;
  auto* r = static_cast<const ColliderRec*>(obj->getUserPointer());
  const Node* n = r->node;
  if (!n || !mask.Contains(n->layer)) return false;
  if (!triggers && !r->Solid()) return false;
  if (ignore && (n == ignore || n->IsChildOf(ignore))) return false;
  return true;
}

float WorldImpl::UnlimitedLength(Vec3 origin) const {
  // The bounds of everything in both worlds, the rigs' bounds among them
  // (an empty tree adds nothing; with nothing at all, the origin). The
  // bodies' world adds nothing a query can hit, but the length sets where
  // the cast's fractions fall.
  btVector3 lo(0, 0, 0), hi(0, 0, 0);
  bool any = false;
  for (const btDbvtBroadphase* bp : {broadphase.get(), queryBroadphase.get()})
    for (const btDbvt& set : bp->m_sets) {
      if (!set.m_root) continue;
      const btVector3 &setLo = set.m_root->volume.Mins(), &setHi = set.m_root->volume.Maxs();
      if (!any) {
        lo = setLo;
        hi = setHi;
      } else {
        lo.setMin(setLo);
        hi.setMax(setHi);
      }
      any = true;
    }
  float farthest = 0;
  for (int i = 0; i < 8; ++i) {
    Vec3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
    farthest = std::max(farthest, math::Distance(origin, corner));
  }
  return farthest + 1;
}

bool WorldImpl::StartsInside(const ColliderRec& r, Vec3 origin, float radius) const {
  if (r.shape.kind == ShapeKind::Mesh && r.shape.convex) {
    // A convex mesh is its hull: ask Bullet how deep the point or sphere is in.
    btGjkEpaSolver2::sResults res;
    auto* hull = static_cast<const btConvexShape*>(r.btShape.get());
    float d = btGjkEpaSolver2::SignedDistance(ToBt(origin), std::max(radius, 1e-4f), hull,
                                              r.Object().getWorldTransform(), res);
    return d < -1e-5f;
  }
  Vec3 p = r.ToLocal(origin);
  return radius > 0 ? shape::OverlapsSphere(r.shape, p, radius) : shape::Contains(r.shape, p);
}

namespace {

/// Remembers, per collider, whether the cast starts inside it. A cast meets
/// a handful of candidates; past the slots the answer is simply worked out
/// again (it is the same answer), so a cast never allocates.
class InsideCache {
 public:
  InsideCache(const WorldImpl& w, Vec3 origin, float radius) : w_(w), origin_(origin), radius_(radius) {}
  bool Inside(const ColliderRec* r) {
    for (int i = 0; i < count_; ++i)
      if (seen_[i].rec == r) return seen_[i].inside;
    bool inside = w_.StartsInside(*r, origin_, radius_);
    if (count_ < kSlots) seen_[count_++] = {r, inside};
    return inside;
  }

 private:
  static constexpr int kSlots = 32;
  struct Seen {
    const ColliderRec* rec;
    bool inside;
  };
  const WorldImpl& w_;
  Vec3 origin_;
  float radius_;
  std::array<Seen, kSlots> seen_;
  int count_ = 0;
};

/// A cast `from` + t `span` (t in 0..1) fattened by `radius`, set up once
/// for the many box tests of its walk (a cast meets hundreds of boxes).
struct Slab {
  Slab(const btVector3& from, const btVector3& span, float radius) : from(from), span(span), radius(radius) {
    for (int i = 0; i < 3; ++i) {
      flat[i] = std::abs(span[i]) < 1e-12f;
      inverse[i] = flat[i] ? 0.f : 1.f / span[i];
      Sweep(i, from[i] + span[i]);
    }
    const float length = span.length();
    slack = length > 0 ? kEntrySlack / length : 0.f;
  }
  /// The same cast, whose swept box ends at `fraction` of it: the boxes it
  /// meets are those its first stretch meets, at the fractions of the whole.
  Slab Stretch(float fraction) const {
    Slab near = *this;
    for (int i = 0; i < 3; ++i) near.Sweep(i, from[i] + span[i] * fraction);
    return near;
  }
  /// Bullet's exact tests report a hit up to about a millimetre before the
  /// surface, so before the box that holds it: a box is passed over only
  /// when the cast enters it this much (1 cm) beyond the closest hit, or a
  /// nearer hit on a box entered at the same point (two walls meeting in a
  /// corner) would be lost to whichever box came first.
  static constexpr float kEntrySlack = 0.01f;
  static constexpr float kHair = 1e-3f;
  /// A cast whose swept box is no longer than this on any side meets few boxes.
  static constexpr float kShort = 2.f;
  /// Whether a box meets the box the whole cast sweeps.
  bool Overlaps(const btVector3& boxMin, const btVector3& boxMax) const {
    return !(boxMin.x() > hi[0] || boxMax.x() < lo[0] || boxMin.y() > hi[1] || boxMax.y() < lo[1] ||
             boxMin.z() > hi[2] || boxMax.z() < lo[2]);
  }
  bool Short() const { return hi[0] - lo[0] <= kShort && hi[1] - lo[1] <= kShort && hi[2] - lo[2] <= kShort; }
  btVector3 from, span;
  float radius;
  /// The box the whole cast sweeps: a box apart from it is missed without
  /// working out where the cast would enter it.
  float lo[3], hi[3];
  bool flat[3];
  btVector3 inverse{0, 0, 0};
  float slack = 0;  // kEntrySlack as a fraction of the cast

 private:
  /// The swept box along axis `i`, for a cast that ends there at `end`.
  void Sweep(int i, float end) {
    // A hair wider than the cast, so that rounding never drops a box the
    // exact entry test would keep.
    lo[i] = std::min(from[i], end) - radius - kHair;
    hi[i] = std::max(from[i], end) + radius + kHair;
  }
};

/// The fraction at which the cast enters the box; above 1 when it misses it.
inline float Entry(const btVector3& boxMin, const btVector3& boxMax, const Slab& s) {
  // Most boxes a short cast meets in the trees lie away from it.
  if (!s.Overlaps(boxMin, boxMax)) return 2;
  float enter = 0, leave = 1;
  for (int i = 0; i < 3; ++i) {
    float lo = boxMin[i] - s.radius, hi = boxMax[i] + s.radius;
    if (s.flat[i]) {
      if (s.from[i] < lo || s.from[i] > hi) return 2;
      continue;
    }
    float a = (lo - s.from[i]) * s.inverse[i], b = (hi - s.from[i]) * s.inverse[i];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return 2;
  }
  return enter;
}

/// The cast's closest hit so far lies nearer than anything in this box (by
/// more than Bullet's tolerance): the exact test could only find a farther
/// hit, which would be thrown away. In a crowd, a sight line passes dozens
/// of body parts behind the first one.
bool Beyond(const btBroadphaseProxy& proxy, const Slab& s, float closest) {
  return Entry(proxy.m_aabbMin, proxy.m_aabbMax, s) > closest + s.slack;
}

/// Hands `leaf` each leaf of the trees under `roots` (the last first) whose
/// branches all meet the box the cast sweeps, in one plain descent. The
/// waiting branches sit on the stack of the call: a tree deeper than it holds
/// goes on in a nested call, in the same order.
template <class Leaf>
void DescendSwept(std::initializer_list<const btDbvtNode*> roots, const Slab& s, Leaf&& leaf) {
  constexpr int kDeep = 64;
  const btDbvtNode* stack[kDeep];
  int top = 0;
  for (const btDbvtNode* r : roots)
    if (r) stack[top++] = r;
  while (top > 0) {
    const btDbvtNode* n = stack[--top];
    if (n->isleaf()) {
      leaf(n);
      continue;
    }
    if (!s.Overlaps(n->volume.Mins(), n->volume.Maxs())) continue;
    if (top + 2 > kDeep) {
      DescendSwept({n->childs[1], n->childs[0]}, s, leaf);
      continue;
    }
    stack[top++] = n->childs[1];
    stack[top++] = n->childs[0];
  }
}

/// The rig whose bound this leaf of the query tree is, if it is one.
inline RigRec* RigOf(const btBroadphaseProxy* proxy) {
  auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return obj->getUserIndex() == kUserRig ? static_cast<RigRec*>(obj->getUserPointer()) : nullptr;
}

/// The members of a rig the cast comes into, placed first if the rig moved
/// since a cast last came near: each is handed to `take` with the fraction at
/// which the cast enters its box, when that is no farther than `closest`.
/// A rig under the cast's `ignore` root is passed over unplaced: every member
/// lies under its anchor, so the cast would turn each of them down (an
/// enemy's sight starts inside its own rig).
template <class Take>
void TakeRig(WorldImpl& w, RigRec& rig, const Slab& s, float closest, const Node* ignore, Take&& take) {
  if (ignore && (rig.anchor == ignore || rig.anchor->IsChildOf(ignore))) return;
  if (rig.stale) w.PlaceRig(rig);
  // Every member's box lies in this one, so the cast enters none sooner.
  if (Entry(rig.membersMin, rig.membersMax, s) > closest + s.slack) return;
  for (ColliderRec* m : rig.members) {
    if (!m->parked) continue;
    const float e = Entry(m->parkedBox.m_aabbMin, m->parkedBox.m_aabbMax, s);
    if (e <= closest + s.slack) take(&m->parkedBox, e);
  }
}

/// Hands `leaf` the proxies whose broadphase boxes the cast (fattened by
/// `radius`) enters no farther than `closest`, which the leaf visits lower
/// as they find hits: the leaves of the query tree, and the members of the
/// rigs whose bounds the cast comes into (a rig is placed only then, and
/// only when the cast comes that far). Boxes go in the order the cast enters
/// them (the nearest waiting box first), so that the first hits prune the
/// rest: a sight line across a crowd, or a bullet's step along a wall, then
/// tests what lies in front and skips what lies behind it, even the other
/// limbs and the rigs behind the body it struck. `leaf` returns false to end
/// the walk.
/// The walk of a short cast (a bullet's step, a long cast's first metre):
/// the boxes it meets are gathered in one plain descent and then handed over
/// in the order the cast enters them, earlier-found first among equals,
/// which costs far less than keeping a heap of waiting boxes.
template <class Leaf>
void WalkNear(WorldImpl& w, const Slab& s, const btScalar& closest, const Node* ignore, Leaf&& leaf) {
  std::vector<WorldImpl::NearStep>& met = w.nearSteps;
  met.clear();
  auto keep = [&](btBroadphaseProxy* proxy, float e) {
    met.push_back({proxy, e, static_cast<std::uint32_t>(met.size())});
  };
  // Nothing is handed over before the descent ends, so only the leaves'
  // entries matter; a branch apart from the swept box holds none.
  const btDbvt* sets = w.queryBroadphase->m_sets;
  DescendSwept({sets[0].m_root, sets[1].m_root}, s, [&](const btDbvtNode* n) {
    const float e = Entry(n->volume.Mins(), n->volume.Maxs(), s);
    if (e > closest + s.slack) return;
    auto* proxy = static_cast<btBroadphaseProxy*>(n->data);
    if (RigRec* rig = RigOf(proxy))
      TakeRig(w, *rig, s, closest, ignore, keep);
    else
      keep(proxy, e);
  });
  // In entry order, equals in the order found. A sight line in a crowd
  // meets dozens of limbs' boxes; a bullet's step a few.
  std::sort(met.begin(), met.end(), [](const WorldImpl::NearStep& a, const WorldImpl::NearStep& b) {
    return a.entry < b.entry || (a.entry == b.entry && a.order < b.order);
  });
  for (const WorldImpl::NearStep& step : met) {
    if (step.entry > closest + s.slack) return;
    if (!leaf(step.proxy)) return;
  }
}

/// The walk of a long cast, with a heap of the waiting boxes.
template <class Leaf>
void WalkTrees(WorldImpl& w, const Slab& s, const btScalar& closest, const Node* ignore, Leaf&& leaf) {
  using Kind = WorldImpl::TreeStep::Kind;
  std::vector<WorldImpl::TreeStep>& heap = w.walkStack;
  heap.clear();
  // A heap with the smallest entry on top.
  auto later = [](const WorldImpl::TreeStep& a, const WorldImpl::TreeStep& b) { return a.entry > b.entry; };
  auto add = [&](const void* item, float e, Kind kind) {
    if (e > closest + s.slack) return;
    heap.push_back({item, e, kind});
    std::push_heap(heap.begin(), heap.end(), later);
  };
  auto push = [&](const btDbvtNode* n, Kind kind) { add(n, Entry(n->volume.Mins(), n->volume.Maxs(), s), kind); };
  for (const btDbvt& set : w.queryBroadphase->m_sets)
    if (set.m_root) push(set.m_root, Kind::Branch);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    WorldImpl::TreeStep step = heap.back();
    heap.pop_back();
    // Everything still waiting lies farther in.
    if (step.entry > closest + s.slack) return;
    if (step.kind == Kind::Proxy) {
      if (!leaf(static_cast<btBroadphaseProxy*>(const_cast<void*>(step.item)))) return;
      continue;
    }
    const auto* n = static_cast<const btDbvtNode*>(step.item);
    if (n->isleaf()) {
      auto* proxy = static_cast<btBroadphaseProxy*>(n->data);
      if (RigRec* rig = RigOf(proxy))
        TakeRig(w, *rig, s, closest, ignore, [&](btBroadphaseProxy* member, float e) { add(member, e, Kind::Proxy); });
      else if (!leaf(proxy))
        return;
      continue;
    }
    push(n->childs[0], Kind::Branch);
    push(n->childs[1], Kind::Branch);
  }
}

/// How much of a long cast is searched alone first (see WalkCast).
constexpr float kNearStretch = 1.f;

/// Walks the boxes of a cast `length` long for `leaf`: a short cast in one
/// plain descent (WalkNear), a long one with a heap (WalkTrees).
/// A long cast is most often stopped near its start: an enemy's sight line
/// in a crowd meets the next enemy's arm within a metre nearly every time.
/// So the first metre is searched alone, as a short cast is, taking only
/// hits within it; whatever it hits is the cast's first hit, as anything
/// else the cast could hit lies farther on. Only a cast that comes through
/// it untouched walks the whole. `closest` is the callback's fraction,
/// `found` whether the callback holds a hit.
template <class Leaf, class Found>
void WalkCast(WorldImpl& w, const Slab& s, float length, btScalar& closest, Found&& found, const Node* ignore,
              Leaf&& leaf) {
  const bool isShort = s.Short();
  std::optional<Slab> first;
  if (!isShort && length > 2 * kNearStretch) {
    closest = kNearStretch / length;
    first.emplace(s.Stretch(closest));
  }
  if (isShort || first) {
    // One call of the descent, which keeps it inlined into each cast.
    WalkNear(w, first ? *first : s, closest, ignore, leaf);
    if (!first || found()) return;
    closest = 1;
  }
  WalkTrees(w, s, closest, ignore, leaf);
}

// A candidate a sphere cast passes farther than this from is left out before
// the exact test: far more than Bullet's tolerance for spheres (a couple of
// millimetres), far less than any shape. Rays are always tested (see
// SweepMisses).
constexpr float kPassBySlack = 0.01f;

/// Whether a candidate gets the exact test. Whether the cast starts inside
/// it is asked only of a hit (see addSingleResult): most candidates a cast
/// meets in a crowd it passes by, and a collider the cast starts inside
/// yields no hit that is kept either way.
bool Wanted(const WorldImpl& w, const btCollisionObject* obj, LayerMask mask, bool triggers, const Node* ignore,
            Vec3 from, Vec3 to, float radius) {
  if (!w.Accepts(obj, mask, triggers, ignore)) return false;
  auto* rec = static_cast<const ColliderRec*>(obj->getUserPointer());
  return !shape::SweepMisses(rec->shape, rec->ToLocal(from), rec->ToLocal(to), radius, kPassBySlack);
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
  RayCallback(const WorldImpl& w, LayerMask m, bool t, const Node* ignore, Vec3 origin, Vec3 to)
      : w(w), mask(m), triggers(t), ignore(ignore), inside(w, origin, 0), slab(ToBt(origin), ToBt(to - origin), 0),
        from(origin), to(to) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (Beyond(*proxy, slab, m_closestHitFraction)) return false;
    return Wanted(w, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers, ignore, from, to, 0);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    auto* rec = static_cast<const ColliderRec*>(r.m_collisionObject->getUserPointer());
    if (inside.Inside(rec)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = rec;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  const WorldImpl& w;
  LayerMask mask;
  bool triggers;
  const Node* ignore;
  mutable InsideCache inside;
  Slab slab;
  Vec3 from, to;
  const ColliderRec* best = nullptr;
  btVector3 normal{0, 0, 0};
};

struct SphereCallback final : btCollisionWorld::ConvexResultCallback {
  SphereCallback(const WorldImpl& w, LayerMask m, bool t, const Node* ignore, Vec3 origin, Vec3 to, float radius)
      : w(w), mask(m), triggers(t), ignore(ignore), inside(w, origin, radius),
        slab(ToBt(origin), ToBt(to - origin), radius), from(origin), to(to), radius(radius) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (Beyond(*proxy, slab, m_closestHitFraction)) return false;
    return Wanted(w, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers, ignore, from, to,
                  radius);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    auto* rec = static_cast<const ColliderRec*>(r.m_hitCollisionObject->getUserPointer());
    if (inside.Inside(rec)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best = rec;
    point = r.m_hitPointLocal;  // Bullet reports the point in world space
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  const WorldImpl& w;
  LayerMask mask;
  bool triggers;
  const Node* ignore;
  mutable InsideCache inside;
  Slab slab;
  Vec3 from, to;
  float radius;
  const ColliderRec* best = nullptr;
  btVector3 point{0, 0, 0}, normal{0, 0, 0};
};

/// How near a surface the origin of a cast counts as touching it, for the
/// `insideTag` exception.
constexpr float kTouching = 1e-4f;

/// How deep a point lies in a collider (negative outside).
float Depth(const ColliderRec& r, Vec3 p) {
  if (r.shape.kind == ShapeKind::Mesh && r.shape.convex) {
    btGjkEpaSolver2::sResults res;
    auto* hull = static_cast<const btConvexShape*>(r.btShape.get());
    return -btGjkEpaSolver2::SignedDistance(ToBt(p), 1e-4f, hull, r.Object().getWorldTransform(), res);
  }
  return -shape::Distance(r.shape, r.ToLocal(p));
}

/// A cast given `tag` takes a collider it starts inside or touching whose
/// node carries the tag, at distance 0. Of several such, the one the origin
/// lies deepest in: armour enclosing a head or a chest is struck before the
/// body part it covers. Returns whether the proxy was such a collider.
template <class Callback>
bool TakeFromInside(const WorldImpl& w, Callback& cb, btBroadphaseProxy* proxy, std::string_view tag, Vec3 origin,
                    float radius, Vec3 dir, float& deepest) {
  if (tag.empty()) return false;
  auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (!w.Accepts(obj, cb.mask, cb.triggers, cb.ignore)) return false;
  auto* rec = static_cast<const ColliderRec*>(obj->getUserPointer());
  if (rec->node->tag != tag || !w.StartsInside(*rec, origin, radius + kTouching)) return false;
  float depth = Depth(*rec, origin);
  if (depth <= deepest) return true;
  deepest = depth;
  cb.m_closestHitFraction = 0;
  cb.best = rec;
  cb.normal = ToBt(-dir);
  return true;
}

Hit MakeHit(const ColliderRec& rec, Vec3 point, Vec3 normal, float distance, Vec3 dir) {
  Hit h;
  h.point = point;
  h.normal = math::SafeNormalize(normal);
  // A face met from behind (a mesh triangle) still faces the caster.
  if (glm::dot(h.normal, dir) > 0) h.normal = -h.normal;
  h.distance = distance;
  h.collider = Ref<Collider>(rec.collider);
  h.node = SceneNode(rec.node);
  return h;
}

}  // namespace

std::optional<Hit> WorldImpl::RayCast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                      const Node* ignoreRoot, std::string_view insideTag) {
  Vec3 dir = math::SafeNormalize(direction);
  if (dir == Vec3(0) || !(maxDistance > 0)) return std::nullopt;
  SyncForQuery();
  float length = std::isfinite(maxDistance) ? maxDistance : UnlimitedLength(origin);
  Vec3 to = origin + dir * length;
  RayCallback cb(*this, mask, queriesHitTriggers, ignoreRoot, origin, to);
  // How deep the origin lies in what the cast took from inside (none yet).
  float deepest = -std::numeric_limits<float>::infinity();
  // Triangles seen from behind are not hit, as solids are not from inside.
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  // As btCollisionWorld::rayTest tests each candidate.
  const btTransform rayFrom(btQuaternion::getIdentity(), ToBt(origin)), rayTo(btQuaternion::getIdentity(), ToBt(to));
  auto test = [&](btBroadphaseProxy* proxy) {
    if (TakeFromInside(*this, cb, proxy, insideTag, origin, 0, dir, deepest)) return true;
    // Nothing is nearer than distance 0; only a collider the cast starts
    // inside of may still be taken, and only from the boxes around the origin.
    if (cb.m_closestHitFraction == 0) return !insideTag.empty();
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (cb.needsCollision(proxy))
      btCollisionWorld::rayTestSingle(rayFrom, rayTo, obj, obj->getCollisionShape(),
                                      static_cast<const ColliderRec*>(obj->getUserPointer())->Object().getWorldTransform(),
                                      cb);
    return true;
  };
  WalkCast(*this, cb.slab, length, cb.m_closestHitFraction, [&] { return cb.best != nullptr; }, ignoreRoot, test);
  if (!cb.best) return std::nullopt;
  float distance = cb.m_closestHitFraction * length;
  return MakeHit(*cb.best, origin + dir * distance, ToVec(cb.normal), distance, dir);
}

std::optional<Hit> WorldImpl::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         LayerMask mask, const Node* ignoreRoot, std::string_view insideTag) {
  if (!(radius > 0)) return RayCast(origin, direction, maxDistance, mask, ignoreRoot, insideTag);
  Vec3 dir = math::SafeNormalize(direction);
  if (dir == Vec3(0) || !(maxDistance > 0)) return std::nullopt;
  SyncForQuery();
  float length = std::isfinite(maxDistance) ? maxDistance : UnlimitedLength(origin);
  // Bullet's own sweep is wanted only for shapes without a closed form.
  std::optional<btSphereShape> sphere;
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  SphereCallback cb(*this, mask, queriesHitTriggers, ignoreRoot, origin, origin + dir * length, radius);
  float deepest = -std::numeric_limits<float>::infinity();
  // As btCollisionWorld::convexSweepTest tests each candidate, with the
  // primitives' answers worked out in closed form.
  auto test = [&](btBroadphaseProxy* proxy) {
    if (TakeFromInside(*this, cb, proxy, insideTag, origin, radius, dir, deepest)) return true;
    if (cb.m_closestHitFraction == 0) return !insideTag.empty();
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!cb.needsCollision(proxy)) return true;
    auto* rec = static_cast<const ColliderRec*>(obj->getUserPointer());
    if (rec->sweep.core == shape::SweepTarget::Core::None) {
      if (!sphere) sphere.emplace(radius);
      btCollisionWorld::objectQuerySingle(&*sphere, from, to, obj, obj->getCollisionShape(),
                                          rec->Object().getWorldTransform(), cb, 0.f);
      return true;
    }
    auto contact = shape::SweepSphere(rec->sweep, rec->ToLocal(origin), rec->ToLocal(cb.to), radius);
    if (!contact || contact->fraction >= cb.m_closestHitFraction) return true;
    const Vec3 normal = rec->rotation * contact->normal;
    const Vec3 centre = origin + (cb.to - origin) * contact->fraction;
    btCollisionWorld::LocalConvexResult result(obj, nullptr, ToBt(normal), ToBt(centre - normal * radius),
                                               contact->fraction);
    cb.addSingleResult(result, true);
    return true;
  };
  WalkCast(*this, cb.slab, length, cb.m_closestHitFraction, [&] { return cb.best != nullptr; }, ignoreRoot, test);
  if (!cb.best) return std::nullopt;
  // Bullet's contact point can sit on a shape's inner core (inside its
  // margin); the sphere's own touching point is on the true surface.
  float distance = cb.m_closestHitFraction * length;
  Vec3 normal = math::SafeNormalize(ToVec(cb.normal));
  if (glm::dot(normal, dir) > 0) normal = -normal;
  Vec3 point = normal == Vec3(0) ? ToVec(cb.point) : origin + dir * distance - normal * radius;
  return MakeHit(*cb.best, point, normal, distance, dir);
}

void WorldImpl::CollectTriangles(LayerMask mask, std::vector<Vec3>& vertices, std::vector<int>& indices) {
  SyncForQuery();
  for (auto& r : colliders) {
    if (!r->Solid() || r->controller || !r->object) continue;
    if (!mask.Contains(r->node->layer)) continue;
    if (r->owner && r->owner->dynamic) continue;  // moves by physics
    shape::AppendTriangles(r->shape, r->position, r->rotation, vertices, indices);
  }
}

}  // namespace physics_detail
