/*
 * Fills one physics scene per test with boxes, a ball, capsules and a mesh, then has the physics
 * world write triangles for a layer mask into a vertex list and an index list. The tests read
 * those lists by index, three entries to a triangle, and check size, position and winding.
 * ExpectOutward does the winding check for them and needs a point that lies inside the surface.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/geometry/mesh_data.h"

namespace {

using Triangles = PhysicsTest;

/// Every triangle faces away from `inside`.
void ExpectOutward(const std::vector<Vec3>& v, const std::vector<int>& idx, Vec3 inside) {
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    // The cross product gives a normal whose sign follows the winding, and the dot product
    // compares it with the direction from `inside` to the triangle's centroid. A degenerate
    // triangle gives 0 and fails too. The test holds for convex shapes, where any inner point sees
    // every face from behind.
    Vec3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
    Vec3 n = glm::cross(b - a, c - a);
    ASSERT_GT(glm::dot(n, (a + b + c) / 3.f - inside), 0.f) << "triangle " << i / 3;
  }
}

TEST_F(Triangles, BoxesGiveTwelveOutwardTrianglesInWorldSpace) {
  auto* box = Box("Block", {3, 1, -2}, {2, 2, 4}, Layers::FromName("Ground"));
  box->node()->SetEulerAngles({0, 90, 0});
  std::vector<Vec3> v;
  std::vector<int> idx;
  PhysicsWorld::Get().CollectTriangles(Layers::Mask({"Ground"}), v, idx);
  ASSERT_EQ(idx.size(), 36u);
  // The bounds start inverted so that the first vertex replaces both. Walking `idx` rather than
  // `v` measures just the vertices that triangles use.
  Vec3 lo(1e9f), hi(-1e9f);
  for (int i : idx) {
    lo = glm::min(lo, v[i]);
    hi = glm::max(hi, v[i]);
  }
  // Turned a quarter about Y: 4 along X, 2 along Z.
  EXPECT_NEAR(lo.x, 1.f, 1e-5f);
  // Centre 3 plus half of the box's Z size 4 gives 5; unturned, the X side would end at 4.
  EXPECT_NEAR(hi.x, 5.f, 1e-5f);
  EXPECT_NEAR(lo.z, -3.f, 1e-5f);
  EXPECT_NEAR(hi.z, -1.f, 1e-5f);
  EXPECT_NEAR(lo.y, 0.f, 1e-5f);
  EXPECT_NEAR(hi.y, 2.f, 1e-5f);
  ExpectOutward(v, idx, {3, 1, -2});
}

TEST_F(Triangles, OnlySolidStaticCollidersOnTheMaskCount) {
  const int ground = Layers::FromName("Ground");
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, ground);
  Box("OtherLayer", {5, 0, 0}, {1, 1, 1}, 0);
  Box("Trigger", {0, 1, 0}, {1, 1, 1}, ground)->SetTrigger(true);
  auto* falling = Box("Falling", {0, 3, 0}, {1, 1, 1}, ground);
  falling->node()->AddComponent<RigidBody>();
  auto* platform = Box("Platform", {0, 5, 0}, {1, 1, 1}, ground);
  platform->node()->AddComponent<RigidBody>()->SetKinematic(true);
  Node* player = Make("Player");
  player->layer = ground;
  player->AddComponent<CharacterController>();
  Box("Disabled", {0, 8, 0}, {1, 1, 1}, ground)->SetEnabled(false);

  std::vector<Vec3> v;
  std::vector<int> idx;
  PhysicsWorld::Get().CollectTriangles(Layers::Mask({"Ground"}), v, idx);
  // A box is 12 triangles, so 36 indices. The other layer, the trigger, the dynamic body, the
  // character and the disabled box must add nothing.
  EXPECT_EQ(idx.size(), 2u * 36u) << "the floor and the kinematic platform";
  // Appends, with indices past what was there.
  std::size_t before = v.size();
  PhysicsWorld::Get().CollectTriangles(Layers::Mask({"Ground"}), v, idx);
  EXPECT_EQ(idx.size(), 4u * 36u);
  // The first call wrote indices 0 to 71, so entry 72 is the first of the second call and must
  // point past the earlier vertices.
  EXPECT_GE(idx[72], static_cast<int>(before));
}

TEST_F(Triangles, RoundShapesAndMeshesAreClosedOutwardSurfaces) {
  Ball("Ball", {0, 0, 0}, 1.f);
  std::vector<Vec3> v;
  std::vector<int> idx;
  PhysicsWorld::Get().CollectTriangles(Only(0), v, idx);
  ASSERT_FALSE(idx.empty());
  ExpectOutward(v, idx, {0, 0, 0});
  for (int i : idx) EXPECT_NEAR(math::Length(v[i]), 1.f, 1e-4f);

  for (int axis = 0; axis < 3; ++axis) {
    Node* n = Make("Capsule");
    n->layer = 1;
    n->SetPosition({10, 0, 0});
    auto* c = n->AddComponent<CapsuleCollider>();
    c->SetDirection(axis);
    c->SetHeight(3);
    std::vector<Vec3> cv;
    std::vector<int> ci;
    PhysicsWorld::Get().CollectTriangles(Only(1), cv, ci);
    ASSERT_FALSE(ci.empty());
    ExpectOutward(cv, ci, {10, 0, 0});
    float reach = 0;
    for (int i : ci) reach = std::max(reach, std::abs((cv[i] - Vec3(10, 0, 0))[axis]));
    // The height counts the round caps: 3 from tip to tip reaches 1.5 from the centre along the
    // chosen axis.
    EXPECT_NEAR(reach, 1.5f, 1e-4f) << "axis " << axis;
    // Removed before the next pass, or the old capsule would still be on layer 1 and mix into the
    // next one's triangles.
    engine().DestroyImmediate(n);
  }

  Node* ramp = Make("Ramp");
  ramp->layer = 3;
  ramp->SetLocalScale({2, 1, 4});
  ramp->AddComponent<MeshCollider>()->SetMesh("wedge");
  std::vector<Vec3> mv;
  std::vector<int> mi;
  PhysicsWorld::Get().CollectTriangles(Only(3), mv, mi);
  EXPECT_EQ(mi.size(), primitives::Get("wedge")->indices.size());
  ExpectOutward(mv, mi, {0, -0.2f, 0.5f});
}

}  // namespace
