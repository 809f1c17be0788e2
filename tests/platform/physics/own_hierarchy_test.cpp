// A cast can pass over its caster's own hierarchy. Shown on a shipped enemy
// prefab, whose arm colliders are what a shot from its chest runs into: a
// reduced rig would not have them.
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace {

class OwnHierarchy : public PhysicsTest {
 protected:
  void SetUp() override { engine().SetContentRoot(STILLSHOT_DEFAULT_CONTENT); }

  /// The shipped pistol enemy facing +z, its right arm raised ahead and in
  /// toward its centre line, as when it aims at something close: the arm
  /// lies across a shot from its chest.
  Node* AimingEnemy(Vec3 at) {
    Node* enemy = engine().Instantiate(engine().Template("prefabs/enemies/enemy_pistol.json"), at, Quat(1, 0, 0, 0));
    Node* arm = nullptr;
    for (Collider* c : enemy->GetComponentsInChildren<Collider>(true))
      if (c->node()->name.find("RightArm") != std::string::npos) arm = c->node();
    EXPECT_NE(arm, nullptr) << "the prefab has no right arm collider";
    if (arm) arm->SetLocalRotation(math::AngleAxis(-17.f, math::Up()) * math::FromEuler(Vec3(-90, 0, 0)));
    return enemy;
  }

  /// A point inside the chest collider, level with the shoulder, on the
  /// arm's side: the raised arm crosses the line ahead of it.
  static Vec3 ChestOf(Node* enemy, Node*& chest) {
    chest = nullptr;
    for (Collider* c : enemy->GetComponentsInChildren<Collider>(true))
      if (c->node()->name.find("Spine") != std::string::npos) chest = c->node();
    EXPECT_NE(chest, nullptr) << "the prefab has no chest collider";
    Node* shoulder = enemy->Find("mixamorig:Hips/mixamorig:Spine/mixamorig:RightArm");
    if (!chest || !shoulder) return Vec3(0);
    return Vec3(0.1f, shoulder->Position().y, chest->Position().z);
  }
};

TEST_F(OwnHierarchy, CastsFromAnEnemysChestPassItsOwnArmAndReachTheTargetInFront) {
  Node* self = AimingEnemy({0, 0, 0});
  Node* chest = nullptr;
  const Vec3 from = ChestOf(self, chest);
  ASSERT_NE(chest, nullptr);
  auto* target = Box("Target", {from.x, from.y, 6}, {1, 1, 0.2f});
  const LayerMask all = Layers::DefaultRaycast();

  struct Case {
    const char* name;
    float radius;  // 0: a ray
  };
  for (Case c : {Case{"sphere", 0.1f}, Case{"ray", 0.f}}) {
    SCOPED_TRACE(c.name);
    auto cast = [&](const Node* ignore) {
      return c.radius > 0 ? world().SphereCast(from, c.radius, {0, 0, 1}, 20.f, all, ignore)
                          : world().RayCast(from, {0, 0, 1}, 20.f, all, ignore);
    };
    // Without the option the start-inside rule skips the chest, but the arm
    // out in front is hit: what the option is for.
    auto plain = cast(nullptr);
    ASSERT_TRUE(plain);
    EXPECT_NE(plain->node->Path().find("RightArm"), std::string::npos) << "hit " << plain->node->Path();
    EXPECT_LT(plain->distance, 1.f);

    auto past = cast(self);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->collider.get(), target);
    EXPECT_NEAR(past->distance, 5.9f - from.z - c.radius, 0.02f) << "the target's face is at z = 5.9";
  }
}

TEST_F(OwnHierarchy, IgnoringOneEnemyStillHitsAnotherStandingInTheLine) {
  Node* self = AimingEnemy({0, 0, 0});
  Node* chest = nullptr;
  const Vec3 from = ChestOf(self, chest);
  ASSERT_NE(chest, nullptr);
  Node* other = AimingEnemy({0, 0, 3});
  Box("Target", {from.x, from.y, 6}, {1, 1, 0.2f});

  auto hit = world().SphereCast(from, 0.1f, {0, 0, 1}, 20.f, Layers::DefaultRaycast(), self);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->node->IsChildOf(other) || hit->node.get() == other) << "hit " << hit->node->Path();
  EXPECT_GT(hit->distance, 2.f);
}

TEST_F(OwnHierarchy, IgnoringOneLimbStillMeetsTheRestOfItsRig) {
  Node* enemy = AimingEnemy({0, 0, 0});
  Node* chest = nullptr;
  ChestOf(enemy, chest);
  ASSERT_NE(chest, nullptr);
  Node* arm = enemy->Find("mixamorig:Hips/mixamorig:Spine/mixamorig:RightArm");
  ASSERT_NE(arm, nullptr);
  // From behind the enemy, level with the chest and clear of the raised
  // arm: the chest is what the cast meets, whether or not the arm is left out.
  const Vec3 from(0, chest->Position().y, -3);
  for (const Node* ignore : {static_cast<const Node*>(nullptr), static_cast<const Node*>(arm)}) {
    SCOPED_TRACE(ignore ? "arm ignored" : "nothing ignored");
    auto hit = world().SphereCast(from, 0.1f, {0, 0, 1}, 10.f, Layers::DefaultRaycast(), ignore);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->node->IsChildOf(enemy)) << "hit " << hit->node->Path();
    EXPECT_LT(hit->distance, 3.f);
  }
  // Left out whole, the enemy hides nothing behind it.
  EXPECT_FALSE(world().SphereCast(from, 0.1f, {0, 0, 1}, 10.f, Layers::DefaultRaycast(), enemy));
}

}  // namespace
