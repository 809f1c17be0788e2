#include <gtest/gtest.h>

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
