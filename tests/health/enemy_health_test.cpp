// Enemy health: hits hand the enemy to its AI (chase while alive, the die
// behaviour once), and the split head bursts into real fragments.
#include "health/enemy_health.h"

#include "health/head_exploder.h"
#include "health/health_fixture.h"

namespace {

// Builds an enemy in play mode with a counting AI probe and a hidden bar on the health script,
// then deals damage directly or by bullet and reads back the counters, the bar and the scene. The
// first Step lets the scripts start, so a test that wants other limits sets them before it. The
// burst tests hang a split head under the enemy first and follow its fragments through physics
// until they are gone.
class EnemyHealthTest : public HealthTest {
 protected:
  EnemyHealthTest() {
    Play();
    root = Make("Enemy");
    brain = root->AddComponent<BrainProbe>();
    health = root->AddComponent<EnemyHealth>();
    bar = AddBar(health);
  }

  /// A split head of `active` fragments (and one hidden) with trigger mesh colliders.
  HeadExploder* SplitHead(int active) {
    Node* head = Make("SplitHead", root);
    head->SetPosition({0, 1.7f, 0});
    auto* exploder = head->AddComponent<HeadExploder>();
    // The bound is inclusive, so one piece more than asked is made. SplitHead(3) gives Fragment0
    // to Fragment3 at x offsets -0.08, 0, 0.08 and 0.16, and only the last is switched off.
    for (int i = 0; i <= active; ++i) {
      Node* part = Make("Fragment" + std::to_string(i), head);
      part->SetLocalPosition({0.08f * (i - 1), 0.05f * (i % 2), 0});
      part->SetLocalScale(Vec3(0.1f));
      auto* c = part->AddComponent<MeshCollider>();
      c->SetMesh("box");
      c->SetConvex(true);
      // Fragments start as triggers so that the burst test can tell that bursting made them solid.
      c->SetTrigger(true);
      if (i == active) part->SetActive(false);
    }
    health->headExploder = Ref<HeadExploder>(exploder);
    return exploder;
  }

  Node* root = nullptr;
  BrainProbe* brain = nullptr;
  EnemyHealth* health = nullptr;
  Bar bar{};
};

TEST_F(EnemyHealthTest, HitsThatLeaveItAliveShowTheBarAndTurnTheAiEveryTime) {
  Step();
  EXPECT_FALSE(bar.slider->node()->ActiveSelf()) << "hidden until the first hit";
  health->TakeDamage(30);
  EXPECT_TRUE(bar.slider->node()->ActiveSelf());
  EXPECT_EQ(brain->hits, 1);
  health->TakeDamage(30);
  EXPECT_EQ(brain->hits, 2) << "also when it already chases";
  EXPECT_EQ(brain->kills, 0);
  // 100 less two hits of 30 leaves 40, which is 0.4 of the range.
  EXPECT_FLOAT_EQ(bar.slider->Value(), 0.4f);
}

TEST_F(EnemyHealthTest, TheLethalHitDiesOnceNeverChasesAndHidesTheBar) {
  Step();
  health->TakeDamage(10);
  // Far more than the 90 left, so the value has to stop at the minimum for the bar to read 0
  // below.
  health->TakeDamage(500);
  health->TakeDamage(10);  // a further bullet in the same frame
  EXPECT_TRUE(health->IsDead());
  EXPECT_EQ(brain->kills, 1);
  EXPECT_EQ(brain->hits, 1) << "only the first, non-lethal hit";
  EXPECT_FALSE(bar.slider->node()->ActiveSelf());
  EXPECT_EQ(bar.slider->Value(), 0.f);
}

TEST_F(EnemyHealthTest, HeadShotThatDoesNotKillLeavesTheFlagSet) {
  // The head shot below costs 100, so the default maximum of 100 would make it lethal. With 250
  // the enemy survives at 150.
  health->maxHealth = health->startHealth = 250;
  BoxCollider* head = Box("mixamorig:Head", {0, 1.7f, 3}, {0.3f, 0.3f, 0.3f}, root);
  head->node()->tag = kEnemyTag;
  Bullet* tpl = BulletTemplate();
  Step();
  Fire(tpl, {0, 1.7f, 0}, {0, 1.7f, 3}, 10, 30);
  Simulate(0.3f);
  EXPECT_TRUE(health->IsHeadShot());
  EXPECT_FLOAT_EQ(health->CurrentValue(), 150.f);
  EXPECT_EQ(brain->hits, 1);
  // Exactly the 150 left, so this hit kills.
  health->TakeDamage(150);
  EXPECT_TRUE(health->IsHeadShot()) << "never cleared";
  EXPECT_EQ(brain->kills, 1);
}

TEST_F(EnemyHealthTest, HeadBurstsIntoFreeFragmentsThatGoAfterSevenSeconds) {
  HeadExploder* head = SplitHead(3);
  // Fetched before the burst, because the active fragments leave the head and the child indices
  // shift with them.
  Node* hidden = head->node()->Child(3);
  Step();
  health->HeadExplode();
  ASSERT_EQ(head->HeadParts().size(), 3u);
  // A copy of the handles, used after the nodes are destroyed: a handle then tests false.
  std::vector<SceneNode> parts = head->HeadParts();
  Step(2);  // at least one physics step
  for (const SceneNode& p : parts) {
    EXPECT_EQ(p->Parent(), nullptr) << "released from the head";
    auto* body = p->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(math::Length(body->velocity()), 1.f) << "pushed by the burst";
    EXPECT_FALSE(p->GetComponent<MeshCollider>()->isTrigger());
  }
  EXPECT_EQ(hidden->Parent(), head->node()) << "inactive fragments stay";
  EXPECT_EQ(hidden->GetComponent<RigidBody>(), nullptr);
  Vec3 before = parts[0]->Position();
  Simulate(1.f);
  EXPECT_LT(parts[0]->Position().y, before.y) << "falling under physics";
  // Two frames plus 1 s and 5.9 s come to just over 6.9 s, so the fragments must still exist. The
  // next 0.2 s carries the clock past 7 s.
  Simulate(5.9f);
  for (const SceneNode& p : parts) EXPECT_TRUE(p);
  Simulate(0.2f);
  for (const SceneNode& p : parts) EXPECT_FALSE(p);
  EXPECT_TRUE(SceneNode(hidden));
}

TEST_F(EnemyHealthTest, AHiddenSplitHeadBurstsNothing) {
  HeadExploder* head = SplitHead(2);
  // The fragments stay active themselves but are inactive through their parent. No parts are
  // gathered from them, although the burst then switches the head on.
  head->node()->SetActive(false);
  Step();
  health->HeadExplode();
  EXPECT_TRUE(head->HeadParts().empty());
  EXPECT_TRUE(head->node()->ActiveSelf()) << "it shows itself all the same";
  for (const auto& c : head->node()->Children()) EXPECT_EQ(c->GetComponent<RigidBody>(), nullptr);
}

}  // namespace
