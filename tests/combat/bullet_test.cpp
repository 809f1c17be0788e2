// Bullets fly through the real physics world: each frame's stretch is swept,
// the target tag decides damage, the "Ground" layer shows an impact.
#include <cmath>
#include <limits>

#include "combat/combat_fixture.h"

namespace {

// Tests fire clones of one bullet template at hand-built colliders and judge the result from
// outside. Fire only places and configures a clone; Step or Simulate then runs the frames in which
// it moves and strikes. What happened is read from the DamageProbe on a target's root, from the
// bullet's own flags, and from effects attached under the struck collider. The constructor puts
// the game into play first, because bullets close once play ends, and makes the wall effect before
// the template that refers to it.
class BulletTest : public CombatTest {
 protected:
  BulletTest() {
    game = Play();
    wallFx = HitEffect("WallHit");
    tpl = BulletTemplate(kEnemyTag, wallFx);
  }

  /// A damageable target: a thin tagged plate under a root with a probe.
  DamageProbe* Target(float z, const std::string& colliderName = "Body") {
    // The probe sits on the root and the collider on its first child, so damage arrives only if
    // the bullet looks up from the collider it struck. Tests reach the plate itself as Child(0).
    Node* root = Make("Enemy");
    auto* probe = root->AddComponent<DamageProbe>();
    BoxCollider* c = Box(colliderName, {0, 0, z}, {2, 2, 0.05f}, root);
    c->node()->tag = kEnemyTag;
    c->node()->layer = kEnemyLayer;
    return probe;
  }

  static bool Hidden(Bullet* b) { return !b->node()->GetComponentInChildren<MeshRenderer>()->enabled(); }

  GameManager* game = nullptr;
  BulletHitFX* wallFx = nullptr;
  Bullet* tpl = nullptr;
};

TEST_F(BulletTest, FastBulletHitsAThinTargetItWouldSkipBetweenFrames) {
  // The plate spans z 4.995 to 5.045, while the first frame carries the bullet from 0 to 10.
  DamageProbe* target = Target(5.02f);
  // 600 units per second: 10 units per frame, so no frame ends inside the plate.
  Bullet* b = Fire(tpl, {0, 0, 0}, {0, 0, 10}, 10, 600);
  Step(2);
  ASSERT_EQ(target->taken.size(), 1u);
  EXPECT_FLOAT_EQ(target->taken[0], 10.f);
  EXPECT_FALSE(b->IsFlying());
  EXPECT_TRUE(Hidden(b));
  EXPECT_EQ(log.Count("Bullet çartpı"), 1);
}

TEST_F(BulletTest, HeadColliderTakesAFixedHundredAndMarksTheHeadShot) {
  DamageProbe* target = Target(2, "mixamorig:Head");
  // The bullet carries 7, so the 100 read below can't have come from its own damage value.
  Fire(tpl, {0, 0, 0}, {0, 0, 2}, 7, 30);
  Simulate(0.5f);
  ASSERT_EQ(target->taken.size(), 1u);
  EXPECT_FLOAT_EQ(target->taken[0], 100.f);
  EXPECT_TRUE(target->headShotAtHit[0]) << "the flag is set before the damage arrives";
}

TEST_F(BulletTest, DamageEffectPlaysWhereTheBulletStrikesOnlyWhenMarkedActive) {
  for (bool active : {true, false}) {
    DamageProbe* target = Target(3);
    BulletHitFX* puff = HitEffect(active ? "Puff" : "Off", active);
    target->fx = Ref<BulletHitFX>(puff);
    Node* struck = target->node()->Child(0);
    std::size_t before = struck->ChildCount();
    Fire(tpl, {0, 0, 0}, {0, 0, 3}, 10, 30);
    // At 30 units per second the plate is reached after about 0.1 s; stopping at 0.3 s leaves the
    // effect still attached when the children are counted.
    Simulate(0.3f);
    ASSERT_EQ(target->taken.size(), 1u);
    ASSERT_EQ(struck->ChildCount(), before + (active ? 1 : 0)) << "attached to the struck collider's node";
    if (active) {
      Node* fx = struck->Children().back().get();
      // The plate's near face is at z = 2.975; the effect sits 0.01 off it.
      EXPECT_NEAR(fx->Position().z, 2.975f - 0.01f, 1e-3f);
      EXPECT_NEAR(glm::dot(fx->Up(), Vec3(0, 0, -1)), 1.f, 1e-4f) << "its up axis along the surface normal";
    }
    // The second pass fires along the same line at the same depth, so the first plate has to be
    // out of the way or it could take that bullet.
    target->node()->SetActive(false);
  }
}

TEST_F(BulletTest, TaggedColliderWithoutScriptsUsesTheBulletUp) {
  Plate("Crate", 2, kEnemyTag, 0);
  DamageProbe* behind = Target(4);
  Bullet* b = Fire(tpl, {0, 0, 0}, {0, 0, 5}, 10, 30);
  Simulate(1.f);
  // The flag means the bullet is spent, not that something lost health: the crate has the target
  // tag but no script to receive damage.
  EXPECT_TRUE(b->HasDamaged());
  EXPECT_FALSE(b->IsFlying());
  EXPECT_TRUE(Hidden(b));
  EXPECT_LT(b->node()->Position().z, 2.5f) << "it stops at the crate";
  EXPECT_TRUE(behind->taken.empty());
  EXPECT_EQ(log.Count("Bullet çartpı"), 0);
}

TEST_F(BulletTest, GroundHitPlaysTheWallEffectOffTheSurfaceAndDealsNothing) {
  BoxCollider* wall = Plate("Wall", 3, "Untagged", kGround, 0.5f);
  Bullet* b = Fire(tpl, {0, 0, 0}, {0, 0, 5}, 10, 30);
  Simulate(0.5f);
  EXPECT_FALSE(b->IsFlying());
  EXPECT_FALSE(b->HasDamaged());
  ASSERT_EQ(wall->node()->ChildCount(), 1u);
  Node* fx = wall->node()->Child(0);
  EXPECT_NEAR(fx->Position().z, 2.75f - 0.01f, 1e-3f);
  EXPECT_NEAR(fx->Position().x, 0.f, 1e-3f);
  EXPECT_NEAR(glm::dot(fx->Up(), Vec3(0, 0, -1)), 1.f, 1e-4f);
  SceneNode effect(fx);
  // The strike came about 0.09 s into the first half second (2.75 units at 30 per second), so by
  // now the effect is roughly 2.5 s old.
  Simulate(2.1f);
  EXPECT_FALSE(effect) << "the wall effect lives its destroyTime (2 s)";
}

TEST_F(BulletTest, ColliderOfAnotherTagAndLayerIsFlownThrough) {
  Plate("Glass", 2, "Player", 0);
  DamageProbe* target = Target(4);
  Bullet* b = Fire(tpl, {0, 0, 0}, {0, 0, 5}, 10, 30);
  Simulate(1.f);
  EXPECT_EQ(target->taken.size(), 1u);
  EXPECT_GT(b->node()->Position().z, 3.9f);
}

TEST_F(BulletTest, AfterTheDamagingHitEveryLaterHitIsIgnored) {
  DamageProbe* first = Target(2);
  Bullet* b = Fire(tpl, {0, 0, 0}, {0, 0, 5}, 10, 30);
  Simulate(0.5f);
  ASSERT_EQ(first->taken.size(), 1u);
  // Sweep a second target and a wall across the spent bullet.
  DamageProbe* second = Target(0);
  BoxCollider* wall = Box("Wall", {0, 0, -3}, {2, 2, 0.5f});
  wall->node()->layer = kGround;
  Node* mover = second->node()->Child(0);
  // Over 30 frames the plate slides from 0.3 ahead of the bullet to 0.28 behind it, and the wall
  // does the reverse, so both pass right through the spot where it stopped.
  for (int i = 0; i < 30; ++i) {
    mover->SetPosition(b->node()->Position() + Vec3(0, 0, 0.3f - 0.02f * i));
    wall->node()->SetPosition(b->node()->Position() + Vec3(0, 0, -0.3f + 0.02f * i));
    Step();
  }
  EXPECT_EQ(first->taken.size(), 1u);
  EXPECT_TRUE(second->taken.empty());
  EXPECT_EQ(wall->node()->ChildCount(), 0u) << "no wall effect either";
}

TEST_F(BulletTest, LeavingPlayHidesEveryBulletNextFrameAndRemovesItTwoSecondsLater) {
  DamageProbe* target = Target(6);
  std::vector<Bullet*> bullets;
  // The bullets start 6, 5 and 4 units short of the target. At 5 units per second each would
  // arrive within 1.2 s, so the empty damage list at the end shows that closing really stopped
  // them.
  for (int i = 0; i < 3; ++i) bullets.push_back(Fire(tpl, {0, 0, float(i)}, {0, 0, 10}, 10, 5));
  Step(3);
  game->Fail();
  Step();
  std::vector<SceneNode> nodes;
  for (Bullet* b : bullets) {
    EXPECT_TRUE(Hidden(b));
    EXPECT_FALSE(b->IsFlying());
    // The raw bullet pointers dangle once the nodes are removed; these handles can still be tested
    // afterwards.
    nodes.emplace_back(b->node());
  }
  Vec3 stopped = bullets[2]->node()->Position();
  Simulate(1.9f);
  EXPECT_EQ(bullets[2]->node()->Position(), stopped) << "closed bullets stand still";
  for (auto& n : nodes) EXPECT_TRUE(n);
  Simulate(0.2f);
  for (auto& n : nodes) EXPECT_FALSE(n);
  EXPECT_TRUE(target->taken.empty());
}

TEST_F(BulletTest, RangeAndLifetimeEndTheFlight) {
  struct Case {
    float range, lifetime, seconds;
    bool alive;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Speed 10: range 5 ends after 0.5 s; an unlimited range lasts the lifetime.
  for (Case c :
       {Case{5, 30, 0.45f, true}, Case{5, 30, 0.55f, false}, Case{inf, 1, 0.95f, true}, Case{inf, 1, 1.05f, false}}) {
    Bullet* b = Fire(tpl, {0, 10, 0}, {0, 10, 1}, 10, 10, c.range, c.lifetime);
    SceneNode n(b->node());
    // Each limit is checked 0.05 s, or three frames, to either side: range 5 at speed 10 is tested
    // at 4.5 and 5.5 units.
    Simulate(c.seconds);
    EXPECT_EQ(bool(n), c.alive) << "range " << c.range << " lifetime " << c.lifetime << " after " << c.seconds;
  }
}

TEST_F(BulletTest, NoLifetimeMovesOnceStillHitsAndIsGoneAfterItsFirstFrame) {
  DamageProbe* target = Target(0.1f);
  // The last argument is a lifetime of 0. One frame covers 0.5 units, enough to reach the plate at
  // 0.1, so the sweep must run before the bullet is removed.
  Bullet* b = Fire(tpl, {0, 0, 0}, {0, 0, 1}, 10, 30, 100, 0);
  SceneNode n(b->node());
  Step();
  EXPECT_EQ(target->taken.size(), 1u);
  EXPECT_FALSE(n);
}

TEST_F(BulletTest, FlightLineIsFixedAtTheFirstFrame) {
  Bullet* b = Fire(tpl, {0, 0, 0}, {3, 0, 4}, 10, 10);
  // This frame has to come before the second SetBullet, as it is the one that fixes the direction.
  // The aim (3, 0, 4) gives x / z = 0.75 and lies 5 units away; a further second at speed 10 goes
  // well beyond it.
  Step();
  b->SetBullet(10, 10, 100, 30, {0, 0, -50});  // a later aim point changes nothing
  Simulate(1.f);
  Vec3 p = b->node()->Position();
  EXPECT_NEAR(p.x / p.z, 0.75f, 1e-4f);
  EXPECT_GT(math::Length(p), 5.f) << "it flies on past its aim point";
}

}  // namespace
