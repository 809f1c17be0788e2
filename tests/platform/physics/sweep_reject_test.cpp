#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <string>

#include "platform/physics/sweep_reject.h"
#include "platform/physics/world_impl.h"
#include "scaled_shapes.h"

namespace {

constexpr float kSlack = 0.01f;

using scaled_shapes::Ball;
using scaled_shapes::Box;
using scaled_shapes::Capsule;

TEST(SweepMisses, RulesOutOnlyWhatTheSweepPassesBy) {
  // A capsule of radius 0.1 standing along Y, 0.6 of straight part; a box
  // 0.4 x 0.2 x 0.2; a ball of 0.3. Sweeps of radius 0.25 along X at height y
  // and depth z; `misses` is whether the shape can be left out. Rays never
  // are: Bullet's ray test is looser than its sphere test.
  struct Case {
    std::string what;
    ScaledShape shape;
    Vec3 from, to;
    float radius;
    bool misses;
  };
  const Case cases[] = {
      {"through a capsule", Capsule(0.1f, 0.3f, 1), {-2, 0, 0}, {2, 0, 0}, 0.25f, false},
      {"grazing a capsule's side", Capsule(0.1f, 0.3f, 1), {-2, 0, 0.34f}, {2, 0, 0.34f}, 0.25f, false},
      {"beyond a capsule's side", Capsule(0.1f, 0.3f, 1), {-2, 0, 0.37f}, {2, 0, 0.37f}, 0.25f, true},
      {"over a capsule's cap", Capsule(0.1f, 0.3f, 1), {-2, 0.67f, 0}, {2, 0.67f, 0}, 0.25f, true},
      {"touching a capsule's cap", Capsule(0.1f, 0.3f, 1), {-2, 0.64f, 0}, {2, 0.64f, 0}, 0.25f, false},
      {"a capsule lying along Z", Capsule(0.1f, 0.3f, 2), {-2, 0, 0.6f}, {2, 0, 0.6f}, 0.25f, false},
      {"stopping short of a capsule", Capsule(0.1f, 0.3f, 1), {-2, 0, 0}, {-0.4f, 0, 0}, 0.25f, true},
      {"a ray far past a box", Box({0.2f, 0.1f, 0.1f}), {-2, 0, 3}, {2, 0, 3}, 0.f, false},
      {"through a box", Box({0.2f, 0.1f, 0.1f}), {-2, 0, 0}, {2, 0, 0}, 0.25f, false},
      {"grazing a box's face", Box({0.2f, 0.1f, 0.1f}), {-2, 0, 0.34f}, {2, 0, 0.34f}, 0.25f, false},
      {"beyond a box's face", Box({0.2f, 0.1f, 0.1f}), {-2, 0, 0.37f}, {2, 0, 0.37f}, 0.25f, true},
      {"along a box's far side", Box({0.2f, 0.1f, 0.1f}), {0.5f, -2, 0}, {0.5f, 2, 0}, 0.25f, true},
      {"through a ball", Ball(0.3f), {-2, 0.5f, 0}, {2, 0.5f, 0}, 0.25f, false},
      {"beyond a ball", Ball(0.3f), {-2, 0.57f, 0}, {2, 0.57f, 0}, 0.25f, true},
      {"a sweep standing still inside a ball", Ball(0.3f), {0.1f, 0, 0}, {0.1f, 0, 0}, 0.25f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shape::SweepMisses(c.shape, c.from, c.to, c.radius, kSlack), c.misses) << c.what;

  ScaledShape mesh;
  mesh.kind = ShapeKind::Mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.indices = {0, 1, 2};
  EXPECT_FALSE(shape::SweepMisses(mesh, {50, 50, 50}, {60, 50, 50}, 0.1f, kSlack)) << "meshes are always tested";
}

/// Whether Bullet's own sweep of a sphere meets the shape, placed at the
/// origin, between `from` and `to`.
bool BulletHits(const ScaledShape& s, Vec3 from, Vec3 to, float radius) {
  using physics_detail::ToBt;
  std::unique_ptr<btTriangleMesh> unused;
  std::unique_ptr<btCollisionShape> shape = physics_detail::MakeShape(s, false, unused);
  btCollisionObject object;
  object.setCollisionShape(shape.get());
  object.setWorldTransform(btTransform::getIdentity());
  const btTransform start(btQuaternion::getIdentity(), ToBt(from)), end(btQuaternion::getIdentity(), ToBt(to));
  btSphereShape sphere(radius);
  btCollisionWorld::ClosestConvexResultCallback cb(ToBt(from), ToBt(to));
  btCollisionWorld::objectQuerySingle(&sphere, start, end, &object, shape.get(), object.getWorldTransform(), cb, 0.f);
  return cb.hasHit();
}

TEST(SweepMisses, NeverRulesOutWhatBulletsOwnSweepHits) {
  // Sphere sweeps of the sizes the game casts (a bullet's 0.01, the sight's
  // 0.25, and one between) along lines through random points about as far from the
  // shape's centre as its surface, so that many of them only just touch it
  // or only just pass by; some end before they reach it, some run 90 m.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1), size(0.02f, 0.5f), along(-1.5f, 1.5f);
  const float radii[] = {0.01f, 0.1f, 0.25f};
  int hits = 0, passes = 0;
  for (int i = 0; i < 3000; ++i) {
    ScaledShape s = i % 3 == 0   ? Box({size(rng), size(rng), size(rng)})
                    : i % 4 == 1 ? Capsule(size(rng), size(rng), i % 2 ? 1 : 2)
                                 : Ball(size(rng));
    const float radius = radii[(i / 3) % 3];
    const Vec3 through = Vec3(u(rng), u(rng), u(rng)) * 0.5f;
    const Vec3 dir = math::SafeNormalize(Vec3(u(rng), u(rng), u(rng)));
    // Every other sweep is long, as an unlimited cast is.
    const float scale = i % 2 ? 30.f : 1.f;
    const Vec3 from = through + dir * along(rng) * scale, to = through + dir * along(rng) * scale;
    if (!BulletHits(s, from, to, radius)) {
      passes += shape::SweepMisses(s, from, to, radius, kSlack);
      continue;
    }
    ++hits;
    ASSERT_FALSE(shape::SweepMisses(s, from, to, radius, kSlack))
        << "sweep " << i << " from (" << from.x << ", " << from.y << ", " << from.z << ") to (" << to.x << ", "
        << to.y << ", " << to.z << ") radius " << radius;
  }
  // Both answers come up often, or the cases would not tell much.
  EXPECT_GT(hits, 500);
  EXPECT_GT(passes, 500);
}

}  // namespace
