#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/physics/sphere_sweep.h"
#include "platform/physics/world_impl.h"
#include "scaled_shapes.h"

// Its own names: the folder's tests are built as one unit.
namespace closed_form {
namespace {

using physics_detail::ToBt;
using physics_detail::ToVec;

using scaled_shapes::Ball;
using scaled_shapes::Box;
using scaled_shapes::Capsule;

/// The shape as the world builds it for Bullet (a convex mesh as its hull).
struct BulletShape {
  explicit BulletShape(const ScaledShape& s, bool hull = false) : shape(physics_detail::MakeShape(s, hull, unused)) {
    object.setCollisionShape(shape.get());
    object.setWorldTransform(btTransform::getIdentity());
  }
  std::unique_ptr<btTriangleMesh> unused;
  std::unique_ptr<btCollisionShape> shape;
  btCollisionObject object;
};

/// How far a point lies from a target's surface (negative inside).
float Gap(const shape::SweepTarget& t, Vec3 p) {
  p -= t.centre;
  Vec3 nearest(0);
  switch (t.core) {
    case shape::SweepTarget::Core::None:
    case shape::SweepTarget::Core::Point: break;
    case shape::SweepTarget::Core::Segment: {
      const float uu = glm::dot(t.halfSegment, t.halfSegment);
      nearest = uu > 0 ? t.halfSegment * std::clamp(glm::dot(p, t.halfSegment) / uu, -1.f, 1.f) : Vec3(0);
      break;
    }
    case shape::SweepTarget::Core::Box: nearest = glm::clamp(p, -t.halfExtents, t.halfExtents); break;
  }
  return math::Distance(p, nearest) - t.rounding;
}

struct Touch {
  float fraction;
  Vec3 normal;
};

/// Bullet's own sweep of a sphere against the shape at the origin.
std::optional<Touch> BulletSweep(BulletShape& b, Vec3 from, Vec3 to, float radius) {
  const btTransform start(btQuaternion::getIdentity(), ToBt(from)), end(btQuaternion::getIdentity(), ToBt(to));
  btSphereShape sphere(radius);
  btCollisionWorld::ClosestConvexResultCallback cb(ToBt(from), ToBt(to));
  btCollisionWorld::objectQuerySingle(&sphere, start, end, &b.object, b.shape.get(), b.object.getWorldTransform(), cb,
                                      0.f);
  if (!cb.hasHit()) return std::nullopt;
  return Touch{cb.m_closestHitFraction, math::SafeNormalize(ToVec(cb.m_hitNormalWorld))};
}

TEST(SphereSweep, MeetsFacesSidesEdgesAndEndsWhereTheyAre) {
  // Sweeps of radius 0.25 along +X from x = -2 to x = 2 (4 m): a box
  // 0.4 x 0.2 x 0.2 (without a margin: sharp), a ball of 0.3, a capsule of
  // radius 0.1 standing along Y with 0.6 of straight part.
  struct Case {
    std::string what;
    ScaledShape shape;
    float y, z;
    std::optional<float> hitX;  // where the sweeping sphere's centre stops
    Vec3 normal;
  };
  // Over a box's edge the sphere meets the edge itself, at (-0.2, 0.1).
  const float rise = 0.2f, edgeX = -0.2f - std::sqrt(0.25f * 0.25f - rise * rise);
  const Case cases[] = {
      {"a box's face, head on", Box({0.2f, 0.1f, 0.1f}), 0, 0, -0.45f, {-1, 0, 0}},
      {"a box's edge", Box({0.2f, 0.1f, 0.1f}), 0.1f + rise, 0, edgeX, math::SafeNormalize(Vec3(edgeX + 0.2f, rise, 0))},
      {"a box's corner", Box({0.2f, 0.1f, 0.1f}), 0.1f + rise * 0.6f, 0.1f + rise * 0.8f, -0.2f - 0.15f,
       math::SafeNormalize(Vec3(-0.15f, rise * 0.6f, rise * 0.8f))},
      {"just over a box", Box({0.2f, 0.1f, 0.1f}), 0.352f, 0, std::nullopt, {}},
      {"a ball, head on", Ball(0.3f), 0, 0, -0.55f, {-1, 0, 0}},
      {"a ball, off centre", Ball(0.3f), 0.3f, 0, -std::sqrt(0.55f * 0.55f - 0.09f),
       math::SafeNormalize(Vec3(-std::sqrt(0.55f * 0.55f - 0.09f), 0.3f, 0))},
      {"a capsule's side", Capsule(0.1f, 0.3f, 1), 0.2f, 0, -0.35f, {-1, 0, 0}},
      {"a capsule's rounded end", Capsule(0.1f, 0.3f, 1), 0.5f, 0, -std::sqrt(0.35f * 0.35f - 0.04f),
       math::SafeNormalize(Vec3(-std::sqrt(0.35f * 0.35f - 0.04f), 0.2f, 0))},
      {"beside a capsule", Capsule(0.1f, 0.3f, 1), 0, 0.36f, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    auto got = shape::SweepSphere(shape::SweepTargetOf(c.shape, 0), {-2, c.y, c.z}, {2, c.y, c.z}, 0.25f);
    ASSERT_EQ(got.has_value(), c.hitX.has_value()) << c.what;
    if (!got) continue;
    EXPECT_NEAR(-2 + 4 * got->fraction, *c.hitX, 1e-4f) << c.what;
    EXPECT_NEAR(glm::dot(got->normal, c.normal), 1.f, 1e-4f) << c.what;
  }

  // A box's margin rounds its edges: over the edge the sphere meets the
  // rounding, a circle of radius 0.25 + 0.04 about the core's edge at
  // (-0.16, 0.06), later than the sharp edge.
  {
    const float reach = 0.29f, up = 0.1f + rise - 0.06f;
    const float x = -0.16f - std::sqrt(reach * reach - up * up);
    auto got = shape::SweepSphere(shape::SweepTargetOf(Box({0.2f, 0.1f, 0.1f}), 0.04f), {-2, 0.1f + rise, 0},
                                  {2, 0.1f + rise, 0}, 0.25f);
    ASSERT_TRUE(got);
    EXPECT_NEAR(-2 + 4 * got->fraction, x, 1e-4f);
    EXPECT_GT(x, edgeX);
  }

  // A convex mesh of a box's eight corners (a gun's frame) is that box, about
  // its own centre, grown by the hull's margin; a wedge is left to Bullet.
  ScaledShape hull;
  hull.kind = ShapeKind::Mesh;
  hull.convex = true;
  for (int i = 0; i < 8; ++i) hull.vertices.push_back({i & 1 ? 1.2f : 0.8f, i & 2 ? 0.1f : -0.1f, i & 4 ? 0.1f : -0.1f});
  const shape::SweepTarget asBox = shape::SweepTargetOf(hull, 0.005f);
  ASSERT_EQ(asBox.core, shape::SweepTarget::Core::Box);
  auto onHull = shape::SweepSphere(asBox, {-2, 0, 0}, {2, 0, 0}, 0.25f);
  ASSERT_TRUE(onHull);
  EXPECT_NEAR(-2 + 4 * onHull->fraction, 0.8f - 0.005f - 0.25f, 1e-4f);
  ScaledShape wedge = hull;
  wedge.vertices.resize(6);
  EXPECT_EQ(shape::SweepTargetOf(wedge, 0.005f).core, shape::SweepTarget::Core::None);
  hull.convex = false;
  EXPECT_EQ(shape::SweepTargetOf(hull, 0.005f).core, shape::SweepTarget::Core::None) << "a triangle mesh";

  // Where the sweep starts: touching and heading in, it meets the shape at
  // once (a bullet whose last step ended on a wall); deeper in, or leaving,
  // it passes through.
  const shape::SweepTarget ball = shape::SweepTargetOf(Ball(0.3f), 0);
  auto touching = shape::SweepSphere(ball, {-0.55f, 0, 0}, {2, 0, 0}, 0.25f);
  ASSERT_TRUE(touching);
  EXPECT_EQ(touching->fraction, 0.f);
  EXPECT_FALSE(shape::SweepSphere(ball, {-0.55f, 0, 0}, {-2, 0, 0}, 0.25f)) << "touching, leaving";
  EXPECT_FALSE(shape::SweepSphere(ball, {0.4f, 0, 0}, {-2, 0, 0}, 0.25f)) << "inside";
  EXPECT_FALSE(shape::SweepSphere(shape::SweepTargetOf(Box({0.2f, 0.1f, 0.1f}), 0), {0, 0, 0}, {2, 0, 0}, 0.25f))
      << "inside a box";
  EXPECT_FALSE(shape::SweepSphere(ball, {-2, 0, 0}, {-1, 0, 0}, 0.25f)) << "stopping short";
  EXPECT_FALSE(shape::SweepSphere(ball, {-2, 0, 0}, {-2, 0, 0}, 0.25f)) << "standing still";
}

TEST(SphereSweep, StopsWhereTheSphereFirstReachesTheShape) {
  // The game's cast sizes (a bullet's 0.01, the sight's 0.25, one between)
  // along random lines through points about as far from the shape's centre
  // as its surface; some end before they reach it, half run 40 m (boxes
  // without a margin, so sharp). Against the shape's own distance, sampled along the sweep: where a sweep stops,
  // the sphere touches the shape, and nowhere before it does it reach in;
  // a sweep that misses never comes within reach.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1), size(0.02f, 0.5f), along(-1, 1);
  const float radii[] = {0.01f, 0.1f, 0.25f};
  constexpr int kSamples = 4000;
  int hits = 0, misses = 0;
  for (int i = 0; i < 3000; ++i) {
    ScaledShape s = i % 3 == 0   ? Box({size(rng), size(rng), size(rng)})
                    : i % 3 == 1 ? Capsule(size(rng), size(rng), i % 2 ? 1 : 2)
                                 : Ball(size(rng));
    const float radius = radii[(i / 3) % 3];
    const Vec3 through = Vec3(u(rng), u(rng), u(rng)) * 0.5f;
    const Vec3 dir = math::SafeNormalize(Vec3(u(rng), u(rng), u(rng)));
    const float scale = i % 2 ? 20.f : 1.5f;
    const Vec3 from = through + dir * along(rng) * scale, to = through + dir * along(rng) * scale;
    if (shape::Distance(s, from) < radius + 0.002f) continue;  // starts at or in it: the cases above
    const std::string where = "sweep " + std::to_string(i);
    auto got = shape::SweepSphere(shape::SweepTargetOf(s, 0), from, to, radius);
    const float end = got ? got->fraction : 1.f;
    // The sweep reaches in nowhere before it stops (a sampling step's worth of slack).
    const float step = math::Distance(from, to) / kSamples;
    for (int k = 0; k < kSamples && k < end * kSamples; ++k)
      ASSERT_GT(shape::Distance(s, glm::mix(from, to, float(k) / kSamples)), radius - step - 1e-4f) << where;
    if (!got) {
      ++misses;
      continue;
    }
    ++hits;
    const Vec3 at = glm::mix(from, to, got->fraction);
    ASSERT_NEAR(shape::Distance(s, at), radius, 1e-4f) << where << ": stops touching the shape";
    // The normal points from the shape to the sphere's centre.
    const Vec3 surface = at - got->normal * radius;
    ASSERT_NEAR(shape::Distance(s, surface), 0.f, 1e-4f) << where;
    ASSERT_GT(shape::Distance(s, surface + got->normal * 0.01f), 0.f) << where;
  }
  EXPECT_GT(hits, 800);
  EXPECT_GT(misses, 800);
}

TEST(SphereSweep, AgreesWithBulletsOwnSweep) {
  // Balls, capsules, boxes and hulls of a box's corners, each as the world
  // builds it for Bullet (a box with its margin, a hull with its own). The
  // answers agree but that Bullet stops its advance short of the surface, by
  // a millimetre as a rule and by up to about 1.5 cm where the sphere meets a
  // box's rounded edge aslant; it never goes past. Where only one of them
  // hits, the sweep grazes the shape.
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> u(-1, 1), size(0.02f, 0.5f), along(-1.5f, 1.5f);
  const float radii[] = {0.01f, 0.1f, 0.25f};
  constexpr float kGraze = 0.005f;
  int both = 0, close = 0, grazes = 0;
  for (int i = 0; i < 4000; ++i) {
    ScaledShape s;
    switch (i % 4) {
      case 0: s = Ball(size(rng)); break;
      case 1: s = Capsule(size(rng), size(rng), i % 8 == 1 ? 1 : 2); break;
      case 2: s = Box({size(rng), size(rng), size(rng)}); break;
      default: {
        s.kind = ShapeKind::Mesh;
        s.convex = true;
        const Vec3 half(size(rng), size(rng), size(rng)), centre(u(rng) * 0.2f, u(rng) * 0.2f, u(rng) * 0.2f);
        for (int k = 0; k < 8; ++k)
          s.vertices.push_back(centre + half * Vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1));
        s.indices = {0, 1, 2};  // the hull is built from the points alone
      }
    }
    BulletShape b(s, s.kind == ShapeKind::Mesh);
    const shape::SweepTarget target = shape::SweepTargetOf(s, b.shape->getMargin());
    ASSERT_NE(target.core, shape::SweepTarget::Core::None);
    const float radius = radii[(i / 4) % 3];
    const Vec3 through = Vec3(u(rng), u(rng), u(rng)) * 0.5f;
    const Vec3 dir = math::SafeNormalize(Vec3(u(rng), u(rng), u(rng)));
    const float scale = i % 8 < 4 ? 20.f : 1.f;
    const Vec3 from = through + dir * along(rng) * scale, to = through + dir * along(rng) * scale;
    if (Gap(target, from) < radius + kGraze) continue;  // starts at or in it: the cases above
    const float length = math::Distance(from, to);
    const std::string where = "sweep " + std::to_string(i);
    auto ours = shape::SweepSphere(target, from, to, radius);
    auto theirs = BulletSweep(b, from, to, radius);
    if (ours && theirs) {
      ++both;
      const float ahead = (ours->fraction - theirs->fraction) * length;
      ASSERT_GE(ahead, -0.0015f) << where;
      ASSERT_LE(ahead, 0.02f) << where;
      close += ahead < 0.002f;
      ASSERT_GT(glm::dot(ours->normal, theirs->normal), 0.97f) << where;
      continue;
    }
    if (!ours && !theirs) continue;
    ++grazes;
    ASSERT_TRUE(shape::SweepSphere(target, from, to, radius + kGraze))
        << where << " ours " << bool(ours) << " theirs " << bool(theirs) << " kind " << int(target.core) << " from "
        << from.x << " " << from.y << " " << from.z << " to " << to.x << " " << to.y << " " << to.z << " r " << radius
        << " rounding " << target.rounding << " gap " << Gap(target, from);
    ASSERT_FALSE(shape::SweepSphere(target, from, to, radius - kGraze)) << where;
  }
  EXPECT_GT(both, 900);
  EXPECT_GT(close, both * 9 / 10) << "most answers within 2 mm of Bullet's";
  EXPECT_LT(grazes, both / 50) << "disagreements are rare grazes";
}

}  // namespace
}  // namespace closed_form
