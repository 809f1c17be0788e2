#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "physics_fixture.h"
#include "platform/geometry/mesh_data.h"

namespace {

using Queries = PhysicsTest;

TEST_F(Queries, RayReportsPointNormalDistanceAndCollider) {
  auto* wall = Box("Wall", {0, 1, 5}, {4, 2, 1});
  // The direction need not be a unit vector.
  auto hit = world().RayCast({0, 1, 0}, {0, 0, 3});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);
  EXPECT_EQ(hit->collider.get(), wall);
  EXPECT_EQ(hit->node.get(), wall->node());

  EXPECT_FALSE(world().RayCast({0, 1, 0}, {0, 0, 1}, 4.f)) << "the wall lies beyond the length";
  EXPECT_FALSE(world().RayCast({0, 1, 0}, {0, 0, -1})) << "nothing behind";
  EXPECT_FALSE(world().RayCast({0, 1, 0}, {0, 0, 0})) << "no direction, no ray";
}

TEST_F(Queries, SphereCastReportsTheSurfacePointAndTravel) {
  Box("Wall", {0, 1, 5}, {4, 2, 1});
  auto hit = world().SphereCast({0, 1, 0}, 0.5f, {0, 0, 10});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.0f, 5e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 5e-3f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-2f);
}

TEST_F(Queries, ALongCastReportsTheNearestHitWithinItsFirstMetreOrBeyondIt) {
  // Long casts search their first metre on its own first. What that metre
  // holds decides only when it is hit there: a slanted plank whose bounds
  // begin within the metre but whose face lies past it must lose to a box
  // past the metre that is nearer still.
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> boxes;  // centre z, depth
    bool plank;
    float ray, sphere;  // how far the ray and a 5 cm sphere travel to their hit
  };
  const Case cases[] = {
      {"a box within the metre before one far off", {{0.6f, 0.2f}, {3, 0.2f}}, false, 0.5f, 0.45f},
      {"only a box far off", {{3, 0.2f}}, false, 2.9f, 2.85f},
      {"a plank entered within the metre, a box hit before its face", {{1.4f, 0.2f}}, true, 1.3f, 1.25f},
      // The face, turned 60 degrees, lies 0.05 / cos 60 before the centre.
      {"the plank alone, hit past the metre", {}, true, 1.7f, 1.6f},
  };
  float lane = 0;  // each case down a line of its own, 10 m apart
  for (const Case& c : cases) {
    lane += 10;
    int i = 0;
    for (auto [z, depth] : c.boxes) Box("B" + std::to_string(i++), {lane, 1, z}, {0.4f, 0.4f, depth});
    if (c.plank) {
      // 3 m long and 0.1 thick, turned 60 degrees: its bounds reach from
      // z = 0.48 to 3.12.
      BoxCollider* plank = Box("Plank", {lane, 1, 1.8f}, {3, 0.4f, 0.1f});
      plank->node()->SetRotation(glm::angleAxis(glm::radians(60.f), Vec3(0, 1, 0)));
    }
    const Vec3 origin(lane, 1, 0);
    for (float radius : {0.f, 0.05f}) {
      auto hit = radius > 0 ? world().SphereCast(origin, radius, {0, 0, 1}, 10) : world().RayCast(origin, {0, 0, 1}, 10);
      ASSERT_TRUE(hit) << c.what;
      EXPECT_NEAR(hit->distance, radius > 0 ? c.sphere : c.ray, 0.01f)
          << c.what << ", radius " << radius << ": " << hit->node->name;
    }
  }
}

TEST_F(Queries, UnlimitedCastsReachFarColliders) {
  Box("Far", {0, 0, 300}, {2, 2, 2});
  auto ray = world().RayCast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kNoLimit);
  auto sphere = world().SphereCast({0, 0, 0}, 0.01f, {0, 0, 1}, PhysicsWorld::kNoLimit);
  ASSERT_TRUE(ray);
  ASSERT_TRUE(sphere);
  EXPECT_NEAR(ray->distance, 299.f, 1e-2f);
  EXPECT_NEAR(sphere->distance, 299.f - 0.01f, 2e-2f);
}

TEST_F(Queries, FastSweepHitsAThinWallBetweenTwoFrames) {
  // A bullet at 300 units a second covers 5 units a frame; the wall is 2 cm.
  auto* wall = Box("Wall", {0, 1, 7.5f}, {2, 2, 0.02f});
  Vec3 prev{0, 1, 5}, now{0, 1, 10};
  auto hit = world().SphereCast(prev, 0.025f, now - prev, math::Length(now - prev));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), wall);
  EXPECT_NEAR(hit->point.z, 7.49f, 5e-3f);
}

TEST_F(Queries, ZeroLengthSphereCastHitsNothing) {
  Box("Wall", {0, 0, 0.3f}, {2, 2, 0.1f});
  // The sphere already touches the wall's face: a zero-length cast still reports nothing.
  EXPECT_FALSE(world().SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 0.f));
  EXPECT_FALSE(world().SphereCast({0, 0, 0}, 0.25f, {0, 0, 0}, 5.f));
  EXPECT_TRUE(world().SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 5.f));
}

// The caster's own collider surrounds the origin of each cast: a chest
// capsule for the enemy's chase cast, the player's controller for the line of
// sight, a trigger, a box. Every cast must see the wall behind it.
struct InsideCase {
  const char* name;
  std::function<Collider*(Node*)> make;
};

class StartsInside : public PhysicsTest, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(StartsInside, CastsSeePastTheColliderTheyStartIn) {
  auto* wall = Box("Wall", {0, 1, 6}, {4, 4, 0.5f});
  Node* body = Make("Body");
  body->SetPosition({0, 1, 0});
  Collider* own = GetParam().make(body);
  ASSERT_NE(own, nullptr);

  // From the very centre and from off it; rays and spheres smaller and larger
  // than the collider (Bullet reports some of these at distance 0, misses others).
  for (Vec3 origin : {Vec3(0, 1, 0), Vec3(0, 1.2f, 0.1f)}) {
    auto ray = world().RayCast(origin, {0, 0, 1});
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->collider.get(), wall) << "ray from z " << origin.z;
    for (float radius : {0.01f, 0.1f, 0.25f}) {
      auto sphere = world().SphereCast(origin, radius, {0, 0, 1}, 20.f);
      ASSERT_TRUE(sphere);
      EXPECT_EQ(sphere->collider.get(), wall) << "radius " << radius << " from z " << origin.z;
    }
  }

  // From outside, the same collider is hit first.
  auto outside = world().SphereCast({0, 1.2f, -5}, 0.25f, {0, 0, 1}, 20.f);
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->collider.get(), own);
}

TEST_P(StartsInside, ACastNamingTheCollidersTagHitsItWhereItStarts) {
  auto* wall = Box("Wall", {0, 1, 6}, {4, 4, 0.5f}, 3);
  Node* body = Make("Body");
  body->SetPosition({0, 1, 0});
  body->tag = "Target";
  body->layer = 4;
  Collider* own = GetParam().make(body);
  ASSERT_NE(own, nullptr);

  for (float radius : {0.f, 0.025f, 0.25f}) {
    SCOPED_TRACE(radius);
    auto cast = [&](std::string_view tag, const Node* ignore = nullptr, LayerMask mask = LayerMask{(1u << 3) | (1u << 4)}) {
      return world().SphereCast({0, 1.1f, 0.05f}, radius, {0, 0, 2}, 20.f, mask, ignore, tag);
    };
    auto hit = cast("Target");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), own);
    EXPECT_EQ(hit->distance, 0.f);
    EXPECT_NEAR(hit->normal.z, -1.f, 1e-5f) << "the normal faces back along the cast";
    EXPECT_NEAR(math::Distance(hit->point, Vec3(0, 1.1f, 0.05f + radius)), 0.f, 1e-5f) << "where the cast starts";
    // Another tag, the caster's own hierarchy, or a mask without the layer: skipped as ever.
    for (auto other : {cast("Other"), cast("Target", body), cast("Target", nullptr, LayerMask{1u << 3})}) {
      ASSERT_TRUE(other);
      EXPECT_EQ(other->collider.get(), wall);
    }
    EXPECT_FALSE(cast("Target", nullptr, LayerMask{1u << 5}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, StartsInside,
    ::testing::Values(
        InsideCase{"Box", [](Node* n) -> Collider* { return n->AddComponent<BoxCollider>(); }},
        InsideCase{"Sphere",
                   [](Node* n) -> Collider* {
                     auto* c = n->AddComponent<SphereCollider>();
                     c->SetRadius(0.6f);
                     return c;
                   }},
        InsideCase{"TriggerCapsule",
                   [](Node* n) -> Collider* {
                     auto* c = n->AddComponent<CapsuleCollider>();
                     c->SetRadius(0.4f);
                     c->SetTrigger(true);
                     return c;
                   }},
        InsideCase{"Controller", [](Node* n) -> Collider* { return n->AddComponent<CharacterController>(); }},
        InsideCase{"ConvexMesh",
                   [](Node* n) -> Collider* {
                     auto* c = n->AddComponent<MeshCollider>();
                     c->SetMesh("box");
                     c->SetConvex(true);
                     return c;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queries, SphereCastStartingInATriangleMeshSkipsIt) {
  // A mesh has no inside, but a sphere that already touches its triangles skips it.
  Node* n = Make("Ground");
  n->SetLocalScale({2, 2, 2});
  n->AddComponent<MeshCollider>()->SetMesh("box");
  auto* wall = Box("Wall", {0, 0, 6}, {4, 4, 0.5f});
  auto hit = world().SphereCast({0, 0, 0.9f}, 0.25f, {0, 0, 1}, 20.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), wall);
  // A ray from inside the mesh sees its faces from behind only: it passes too.
  auto ray = world().RayCast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(ray);
  EXPECT_EQ(ray->collider.get(), wall);
  // From outside the mesh is solid enough.
  auto front = world().RayCast({0, 0, -5}, {0, 0, 1});
  ASSERT_TRUE(front);
  EXPECT_EQ(front->node.get(), n);
  EXPECT_NEAR(front->distance, 4.f, 1e-3f);
}

TEST_F(Queries, TouchingAtTheOriginIsAHitAtDistanceZero) {
  // A bullet whose last frame ended on a wall's face still hits the wall.
  auto* wall = Box("Wall", {0, 0, 1}, {2, 2, 1});
  auto hit = world().SphereCast({0, 0, 0.5f - 0.025f}, 0.025f, {0, 0, 1}, 1.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), wall);
  EXPECT_NEAR(hit->distance, 0.f, 2e-3f);
}

TEST_F(Queries, TriggersAreHitWhileTheGlobalSettingIsOn) {
  auto* head = Ball("Head", {0, 0, 3}, 0.3f);
  head->SetTrigger(true);
  auto hit = world().RayCast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), head);
  ASSERT_TRUE(world().SphereCast({0, 0, 0}, 0.025f, {0, 0, 1}, 10.f));

  world().queriesHitTriggers = false;
  EXPECT_FALSE(world().RayCast({0, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(world().SphereCast({0, 0, 0}, 0.025f, {0, 0, 1}, 10.f));
}

TEST_F(Queries, MasksPickLayers) {
  const int ground = Layers::FromName("Ground"), enemy = Layers::FromName("Enemy");
  ASSERT_GE(ground, 0);
  ASSERT_GE(enemy, 0);
  auto* near = Box("Near", {0, 0, 2}, {1, 1, 0.2f}, ground);
  auto* far = Box("Far", {0, 0, 4}, {1, 1, 0.2f}, enemy);

  EXPECT_EQ(world().RayCast({0, 0, 0}, {0, 0, 1}, 10.f, Layers::Mask({"Ground", "Enemy"}))->collider.get(), near);
  EXPECT_EQ(world().RayCast({0, 0, 0}, {0, 0, 1}, 10.f, Only(enemy))->collider.get(), far);
  EXPECT_EQ(world().SphereCast({0, 0, 0}, 0.1f, {0, 0, 1}, 10.f, Only(enemy))->collider.get(), far);
  EXPECT_FALSE(world().RayCast({0, 0, 0}, {0, 0, 1}, 10.f, LayerMask{0}));

  // Layers are read live: moving the near wall to the enemy layer changes the answer.
  near->node()->layer = enemy;
  EXPECT_EQ(world().RayCast({0, 0, 0}, {0, 0, 1}, 10.f, Only(enemy))->collider.get(), near);
}

TEST_F(Queries, TheDefaultMaskIgnoresTheReservedLayer) {
  auto* ignored = Box("Ignored", {0, 0, 2}, {1, 1, 0.2f}, Layers::kIgnoreRaycast);
  auto* wall = Box("Wall", {0, 0, 4}, {1, 1, 0.2f});
  EXPECT_EQ(world().RayCast({0, 0, 0}, {0, 0, 1})->collider.get(), wall);
  EXPECT_EQ(world().SphereCast({0, 0, 0}, 0.1f, {0, 0, 1})->collider.get(), wall);
  EXPECT_EQ(world().RayCast({0, 0, 0}, {0, 0, 1}, 10.f, Only(Layers::kIgnoreRaycast))->collider.get(), ignored);
}

TEST_F(Queries, CollidersFollowTheirNodesAndTheirEnabledFlag) {
  auto* wall = Box("Wall", {0, 0, 5}, {2, 2, 0.2f});
  EXPECT_NEAR(world().RayCast({0, 0, 0}, {0, 0, 1})->distance, 4.9f, 1e-3f);

  wall->node()->SetPosition({0, 0, 3});
  EXPECT_NEAR(world().RayCast({0, 0, 0}, {0, 0, 1})->distance, 2.9f, 1e-3f);

  // A parent moving carries the collider along, rotation included.
  Node* holder = Make("Holder");
  wall->node()->SetParent(holder);
  holder->SetPosition({0, 0, 2});
  EXPECT_NEAR(world().RayCast({0, 0, 0}, {0, 0, 1})->distance, 4.9f, 1e-3f);
  // A quarter turn of the holder swings the wall (3 ahead of it) to its right.
  holder->SetEulerAngles({0, 90, 0});
  EXPECT_FALSE(world().RayCast({0, 0, 0}, {0, 0, 1}));
  auto side = world().RayCast({0, 0, 2}, {1, 0, 0});
  ASSERT_TRUE(side);
  EXPECT_NEAR(side->distance, 2.9f, 1e-3f);

  wall->SetEnabled(false);
  EXPECT_FALSE(world().RayCast({0, 0, 2}, {1, 0, 0}));
  wall->SetEnabled(true);
  EXPECT_TRUE(world().RayCast({0, 0, 2}, {1, 0, 0}));
  holder->SetActive(false);
  EXPECT_FALSE(world().RayCast({0, 0, 2}, {1, 0, 0}));
  holder->SetActive(true);
  EXPECT_TRUE(world().RayCast({0, 0, 2}, {1, 0, 0}));
  engine().DestroyImmediate(holder);
  EXPECT_FALSE(world().RayCast({0, 0, 2}, {1, 0, 0}));
}

TEST_F(Queries, ScaleSizesShapesAndResizingTakesEffect) {
  auto* ball = Ball("Ball", {0, 0, 5}, 0.5f);
  ball->node()->SetLocalScale({2, 2, 2});
  EXPECT_NEAR(world().RayCast({0, 0, 0}, {0, 0, 1})->distance, 4.f, 1e-3f);
  ball->SetRadius(0.25f);
  EXPECT_NEAR(world().RayCast({0, 0, 0}, {0, 0, 1})->distance, 4.5f, 1e-3f);

  Node* n = Make("Capsule");
  n->SetPosition({3, 0, 0});
  auto* cap = n->AddComponent<CapsuleCollider>();
  cap->SetDirection(2);  // along Z: 2 long, so the near cap is at z = -1
  cap->SetCenter({0, 0, 0.5f});
  EXPECT_NEAR(world().RayCast({3, 0, -5}, {0, 0, 1})->distance, 4.5f, 1e-3f);
}

TEST_F(Queries, MeshCollidersHitTheirTriangles) {
  Node* n = Make("Ramp");
  n->SetPosition({0, 0, 5});
  n->SetLocalScale({2, 2, 2});
  auto* mesh = n->AddComponent<MeshCollider>();
  mesh->SetMesh("wedge");
  // The wedge rises toward +Z: a ray down at its middle meets the slope at y = 0.
  auto hit = world().RayCast({0, 5, 5}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), mesh);
  EXPECT_NEAR(hit->point.y, 0.f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, std::sqrt(0.5f), 1e-3f);

  mesh->SetMesh("no such mesh");
  EXPECT_FALSE(world().RayCast({0, 5, 5}, {0, -1, 0}));
}

}  // namespace

namespace {

struct Aabb {
  Vec3 lo, hi;
};

float DistanceToBox(Vec3 p, const Aabb& b) { return math::Length(glm::max(glm::max(b.lo - p, p - b.hi), Vec3(0))); }

/// First t in [0, len] at which a sphere of `radius` moving from `o` along
/// unit `d` touches the box, or none: searched, a centimetre at a time,
/// within the stretch where the line crosses the box grown by the radius
/// (the set of touching t is one interval, as the distance to a box is convex
/// along a line), then refined by bisection.
std::optional<float> FirstTouch(Vec3 o, Vec3 d, float len, float radius, const Aabb& b) {
  float enter = 0, leave = len;
  for (int i = 0; i < 3; ++i) {
    float lo = b.lo[i] - radius, hi = b.hi[i] + radius;
    if (std::abs(d[i]) < 1e-9f) {
      if (o[i] < lo || o[i] > hi) return std::nullopt;
      continue;
    }
    float t0 = (lo - o[i]) / d[i], t1 = (hi - o[i]) / d[i];
    enter = std::max(enter, std::min(t0, t1));
    leave = std::min(leave, std::max(t0, t1));
  }
  if (enter > leave) return std::nullopt;
  auto touches = [&](float t) { return DistanceToBox(o + d * t, b) <= radius; };
  float before = enter;
  for (float t = enter; t <= leave + 0.01f; t += 0.01f) {
    float at = std::min(t, leave);
    if (!touches(at)) {
      before = at;
      continue;
    }
    if (at == enter) return enter;
    float a = before, c = at;
    for (int i = 0; i < 30; ++i) {
      float m = (a + c) / 2;
      (touches(m) ? c : a) = m;
    }
    return c;
  }
  return std::nullopt;
}

}  // namespace

TEST_F(Queries, CastsThroughAClutteredFieldReportTheNearestOfManyBoxes) {
  // Many candidates along each line, met in no particular order: the cast
  // must still report the nearest.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0, 1);
  std::vector<Aabb> boxes;
  for (int i = 0; i < 250; ++i) {
    Vec3 at(u(rng) * 30 - 15, u(rng) * 6, u(rng) * 30 - 15), size(0.2f + u(rng), 0.2f + u(rng), 0.2f + u(rng));
    Box("B" + std::to_string(i), at, size);
    boxes.push_back({at - size / 2.f, at + size / 2.f});
  }
  int hits = 0;
  for (int cast = 0; cast < 300; ++cast) {
    Vec3 o(u(rng) * 40 - 20, u(rng) * 6, -20);
    Vec3 d = math::SafeNormalize(Vec3(u(rng) * 2 - 1, u(rng) * 0.4f - 0.2f, 1));
    float radius = cast % 2 ? 0.25f : 0.f;
    // Bullet rounds a box's edges by its margin and works its casts to a few
    // millimetres: a line that grazes a box within that may or may not count.
    constexpr float kGraze = 0.15f;
    auto nearest = [&](float grow) {
      std::optional<float> best;
      for (const Aabb& b : boxes) {
        Aabb g{b.lo - Vec3(grow), b.hi + Vec3(grow)};
        if (glm::any(glm::greaterThan(g.lo, g.hi))) continue;
        if (auto t = FirstTouch(o, d, 45, radius, g); t && (!best || *t < *best)) best = t;
      }
      return best;
    };
    std::optional<float> grazed = nearest(kGraze), deep = nearest(-kGraze);
    auto hit = radius > 0 ? world().SphereCast(o, radius, d, 45) : world().RayCast(o, d, 45);
    if (deep) EXPECT_TRUE(hit) << "cast " << cast << " missed a box at " << *deep;
    if (!hit) continue;
    ++hits;
    ASSERT_TRUE(grazed) << "cast " << cast << " hit " << hit->node->name << " where there is nothing";
    EXPECT_GE(hit->distance, *grazed - 0.01f) << "cast " << cast;
    // Nothing nearer than a box it surely meets, but one it may have grazed.
    if (deep) EXPECT_LE(hit->distance, *deep + 0.01f) << "cast " << cast << ": not the nearest box";
  }
  EXPECT_GT(hits, 100) << "the field is dense enough to test anything";
}

TEST_F(Queries, ACastIntoACornerReportsTheNearerOfTheTwoWalls) {
  // Two walls meeting in a corner, as a level's walls do: a cast toward the
  // corner enters both walls' bounds at the same point, and Bullet may place
  // the hit on either a hair before it. The cast over both layers must
  // report what the nearer of the two casts over one layer each reports.
  Box("Side", {2.7f, 1.5f, 6}, {0.4f, 3, 18}, 1);
  Box("End", {6.5f, 1.5f, 14.8f}, {8, 3, 0.4f}, 2);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  const LayerMask both{(1u << 1) | (1u << 2)};
  int casts = 0;
  for (int i = 0; i < 400; ++i) {
    const Vec3 origin(1.5f + 0.3f * u(rng), 1.6f, 13.9f + 0.3f * u(rng));
    const Vec3 corner(2.5f + 0.05f * u(rng), 1.6f + 0.5f * u(rng), 14.6f + 0.05f * u(rng));
    const float radius = i % 3 == 0 ? 0.f : i % 3 == 1 ? 0.01f : 0.25f;
    const float length = i % 2 ? PhysicsWorld::kNoLimit : 5.f;
    auto cast = [&](LayerMask mask) {
      return radius > 0 ? world().SphereCast(origin, radius, corner - origin, length, mask)
                        : world().RayCast(origin, corner - origin, length, mask);
    };
    auto side = cast(Only(1)), end = cast(Only(2)), hit = cast(both);
    if (!side && !end) continue;
    ++casts;
    ASSERT_TRUE(hit) << "cast " << i;
    const float nearer = std::min(side ? side->distance : 1e9f, end ? end->distance : 1e9f);
    EXPECT_FLOAT_EQ(hit->distance, nearer) << "cast " << i << " of radius " << radius << " reported "
                                           << hit->node->name;
  }
  EXPECT_GT(casts, 300);
}
