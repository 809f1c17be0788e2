// The die state: the headshot reward in the frame of the kill, the ragdoll,
// the dropped weapon and the registry removal one frame later, and a death
// that happens once however many bullets arrive.
#include "ai_fixture.h"

namespace aitest {
namespace {

// Each test starts with a single registered enemy, so removing it empties the registry and wins
// the level.
class Die : public AiTest {
 protected:
  /// The player far off, so the enemy just patrols where it stands.
  void SetUp() override {
    // The 23 units between player and enemy exceed the chase range of 10, so only a hit can rouse
    // it.
    Level({0, 0, -18});
    enemy = AddEnemy("Grunt", {0, 0, 5});
    // Almost standing still, the enemy stays where the shots were aimed, and its position can be
    // compared with tight tolerances.
    enemy.brain->patrolSpeed = 0.01f;
    Step();
  }
  Vec3 HeadAt() const { return enemy.head->Position(); }
  /// Player bullets from 1 unit in front of the enemy at `height`.
  void ShootAt(Vec3 point, int count = 1, float damage = 10) {
    // Start and target shift together by 0.02 in x, so the paths stay parallel: three bullets fly
    // at offsets 0, 0.02 and 0.04 and arrive together.
    for (int i = 0; i < count; ++i)
      Shoot(point + Vec3(0.02f * static_cast<float>(i), 0, 1), point + Vec3(0.02f * static_cast<float>(i), 0, 0),
            damage);
  }
  /// Steps until the enemy is dead; false if it never dies.
  bool StepUntilDead() { return StepUntil([&] { return enemy.health->IsDead(); }, 1); }

  // Both lists are gathered anew on each call, so they show the hierarchy as it is before or after
  // the ragdoll frame.
  std::vector<RigidBody*> Bodies() { return enemy.root->GetComponentsInChildren<RigidBody>(); }
  std::vector<Collider*> Colliders() { return enemy.root->GetComponentsInChildren<Collider>(); }

  EnemyRig enemy;
};

TEST_F(Die, AHeadshotKillRewardsInTheKillFrameAndDropsTheRagdollOneFrameLater) {
  // The prefab places the popup at an anchor above the head; the split head
  // holds every fragment that bursts.
  Node* anchor = enemy.root->Find("HeadshotAnchor");
  ASSERT_NE(anchor, nullptr);
  const std::size_t fragments = enemy.splitHead->node()->ChildCount();
  // With no fragments the count check and the loop below would pass without testing anything.
  ASSERT_GT(fragments, 0u);
  ShootAt(HeadAt());
  ASSERT_TRUE(StepUntilDead());

  // The frame of the kill.
  EXPECT_EQ(enemy.State(), "die");
  EXPECT_FALSE(enemy.brain->updateState);
  ASSERT_EQ(Popups(), 1);
  HeadShot* popup = engine().FindFirst<HeadShot>();
  // One frame of creeping covers about 0.01 / 60 = 0.00017 units, well within the tolerance of
  // 0.001.
  EXPECT_LT(math::Distance(popup->node()->Position(), anchor->Position()), 1e-3f) << "the enemy creeps on at 0.01 u/s";
  // Without a parent the popup stays where it appeared instead of following the falling body.
  EXPECT_EQ(popup->node()->Parent(), nullptr);
  EXPECT_EQ(popup->node()->Rotation(), Quat(1, 0, 0, 0));
  EXPECT_FALSE(enemy.intactHead->IsActive()) << "the intact head stays visible";
  ASSERT_EQ(enemy.splitHead->HeadParts().size(), fragments);
  for (const SceneNode& part : enemy.splitHead->HeadParts()) {
    ASSERT_TRUE(part);
    EXPECT_EQ(part->Parent(), nullptr) << "a fragment still on the head";
  }
  // Joint projection is already on while the bodies are kinematic, a frame before physics takes
  // them over.
  for (CharacterJoint* joint : enemy.root->GetComponentsInChildren<CharacterJoint>())
    EXPECT_TRUE(joint->enableProjection());
  // ...but the body still stands.
  for (RigidBody* body : Bodies()) EXPECT_TRUE(body->isKinematic()) << body->node()->name;
  // The animator, the registry and the game status must be untouched in this frame; the checks
  // after the next step expect all three to change.
  EXPECT_TRUE(enemy.animator->enabled());
  EXPECT_EQ(registry->Enemies().size(), 1u);
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::PLAY);
  EXPECT_EQ(successes, 0);

  Step();  // one frame later
  for (RigidBody* body : Bodies()) EXPECT_FALSE(body->isKinematic()) << body->node()->name;
  for (Collider* c : Colliders()) EXPECT_FALSE(c->isTrigger()) << c->node()->name;
  RigidBody* gunBody = enemy.pistol->node()->GetComponent<RigidBody>();
  ASSERT_NE(gunBody, nullptr) << "the weapon was not knocked loose";
  EXPECT_FALSE(enemy.pistol->node()->GetComponentInChildren<MeshCollider>()->isTrigger());
  EXPECT_FALSE(enemy.animator->enabled());
  EXPECT_EQ(enemy.aimRig->weight, 0.f);
  EXPECT_FALSE(enemy.mover->CanMove);
  EXPECT_FALSE(enemy.outline->enabled());
  // Its own position as the destination keeps the agent from walking the dead enemy's root away.
  EXPECT_LT(math::Distance(enemy.agent->Destination(), enemy.root->Position()), 0.05f);
  EXPECT_TRUE(registry->Enemies().empty());
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::SUCCESS);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(Popups(), 1);
}

TEST_F(Die, TheRagdollFallsAsOneBodyUnderItsJointsAndTheWeaponFallsFree) {
  // The full 100 damage makes one hit on the spine lethal, so no headshot is involved.
  ShootAt(enemy.spine->Position(), 1, 100);
  ASSERT_TRUE(StepUntilDead());
  // These baselines are taken in the kill frame, while the bodies are still kinematic; a step
  // later the fall would already have altered them.
  float hipsToSpine = math::Distance(enemy.hips->Position(), enemy.spine->Position());
  float spineToHead = math::Distance(enemy.spine->Position(), enemy.head->Position());
  Vec3 rootAt = enemy.root->Position();
  float gunHeight = enemy.pistol->node()->Position().y;
  Simulate(2);
  EXPECT_LT(enemy.spine->Position().y, 0.6f) << "the body did not fall";
  for (Node* limb : {enemy.hips, enemy.spine, enemy.head}) {
    SCOPED_TRACE(limb->name);
    EXPECT_GT(limb->Position().y, -0.05f) << "fell through the floor";
    EXPECT_LT(math::Distance(limb->Position(), rootAt), 2.5f) << "flew off";
  }
  // The bones may fall and turn, but a gap that changes by more than 0.1 means a joint did not
  // hold.
  EXPECT_NEAR(math::Distance(enemy.hips->Position(), enemy.spine->Position()), hipsToSpine, 0.1f);
  EXPECT_NEAR(math::Distance(enemy.spine->Position(), enemy.head->Position()), spineToHead, 0.1f);
  EXPECT_LT(enemy.pistol->node()->Position().y, gunHeight - 0.5f);
  EXPECT_LT(math::Distance(enemy.root->Position(), rootAt), 0.01f) << "the dead enemy's agent moved it";
}

TEST_F(Die, ABodyShotKillShowsNoPopupAndKeepsTheHead) {
  ShootAt(enemy.spine->Position(), 1, 100);
  ASSERT_TRUE(StepUntilDead());
  EXPECT_EQ(enemy.State(), "die");
  EXPECT_EQ(Popups(), 0);
  EXPECT_TRUE(enemy.intactHead->IsActive());
  EXPECT_TRUE(enemy.splitHead->HeadParts().empty());
  // Still a child of the head bone, the split head was never detached or burst.
  EXPECT_EQ(enemy.splitHead->node()->Parent(), enemy.head);
  Step();
  EXPECT_FALSE(enemy.hips->GetComponent<RigidBody>()->isKinematic());
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::SUCCESS);
}

TEST_F(Die, ALethalHitDiesOnceWhateverElseArrivesThatFrame) {
  ShootAt(HeadAt(), 3);  // three headshots in the same frame
  ASSERT_TRUE(StepUntilDead());
  EXPECT_EQ(enemy.State(), "die");
  EXPECT_EQ(Popups(), 1) << "the die state was entered more than once";
  EXPECT_FALSE(enemy.brain->enemyChaseState.isHitted) << "the kill counted as a survived hit";
  // Extra frames let the delayed part of the death run, so a second scheduled win would show up in
  // the count.
  Step(3);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(Popups(), 1);
  // Later damage is ignored and changes nothing.
  enemy.health->TakeDamage(10);
  EXPECT_EQ(enemy.State(), "die");
  EXPECT_EQ(Popups(), 1);
}

TEST_F(Die, AHeadshotThatDoesNotKillStillBurstsTheHeadOnALaterBodyShotKill) {
  // With 150 health the enemy outlives the headshot that kills it in the tests above.
  enemy.health->maxHealth = 150;
  enemy.health->SetHealth(150);
  ShootAt(HeadAt());
  // Waiting for the health to drop, rather than for a fixed number of frames, leaves the bullet's
  // flight time out of the test.
  ASSERT_TRUE(StepUntil([&] { return enemy.health->CurrentValue() < 150; }, 1));
  // The player is still beyond chase range, so it is the hit itself that starts the chase.
  EXPECT_EQ(enemy.State(), "chase");
  EXPECT_EQ(Popups(), 0);
  enemy.health->TakeDamage(50);  // a body shot
  EXPECT_EQ(enemy.State(), "die");
  // The last damage came from a direct call that names no head, so the popup shows that the
  // earlier headshot is remembered.
  EXPECT_EQ(Popups(), 1);
  EXPECT_FALSE(enemy.intactHead->IsActive());
}

TEST_F(Die, AfterDeathTheEnemyNeverUpdatesAgain) {
  enemy.health->TakeDamage(100);
  Step();
  // The win ended play; without this reset the game status alone could keep the enemy quiet.
  game->gameStatus = GameManager::GameStatus::PLAY;  // in play again after the win
  // Three units is inside the attack range of 6, so an enemy that still updated would have reason
  // to attack.
  MovePlayer(enemy.root->Position() + Vec3(0, 0, -3));
  Step(30);
  EXPECT_EQ(enemy.State(), "die");
  EXPECT_EQ(BulletsInScene(), 0);
}

using Deaths = AiTest;

TEST_F(Deaths, TheLastOfTwoEnemiesKilledInOneFrameWinsOnceOneFrameLater) {
  Level({0, 0, -18});
  EnemyRig a = AddEnemy("A", {-3, 0, 5});
  EnemyRig b = AddEnemy("B", {3, 0, 5});
  Step();
  a.health->TakeDamage(100);
  b.health->TakeDamage(100);
  // No step has run since the two kills, so both removals are still pending.
  EXPECT_EQ(registry->Enemies().size(), 2u) << "removed in the frame of the kill";
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::PLAY);
  Step();
  EXPECT_TRUE(registry->Enemies().empty());
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::SUCCESS);
  EXPECT_EQ(successes, 1);
  // Two deaths finish in the same frame, and these steps would reveal a second win raised by the
  // other one.
  Step(5);
  EXPECT_EQ(successes, 1);
}

TEST_F(Deaths, KillingOneOfTwoEnemiesDoesNotWin) {
  Level({0, 0, -18});
  EnemyRig a = AddEnemy("A", {-3, 0, 5});
  EnemyRig b = AddEnemy("B", {3, 0, 5});
  Step();
  a.health->TakeDamage(100);
  Step(3);
  // An assertion rather than an expectation, because the next line indexes the first entry.
  ASSERT_EQ(registry->Enemies().size(), 1u);
  EXPECT_EQ(registry->Enemies()[0].get(), b.root->GetComponent<Enemy>());
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::PLAY);
  EXPECT_EQ(successes, 0);
  EXPECT_NE(b.State(), "die");
}

}  // namespace
}  // namespace aitest
