// The state machine's table: the first decision by distance with its exact
// edges, the hook that runs the updates, line of sight on the way into
// attack, the hit that keeps an enemy chasing, and the hand-over out of
// attack.
#include "ai_fixture.h"

namespace aitest {
namespace {

using Transitions = AiTest;

TEST_F(Transitions, TheFirstUpdateDecidesByDistanceWithBothEdgesInclusive) {
  Level({0, 0, 0});
  struct Case {
    const char* name;
    Vec3 at;
    const char* state;
  };
  // Defaults: attack within 6, chase within 10.
  const Case cases[] = {
      {"five", {5, 0, 0}, "attack"},      {"eight", {0, 0, 8}, "chase"},   {"twelve", {-12, 0, 0}, "patrol"},
      {"exactlyA", {0, 0, -6}, "attack"}, {"exactlyC", {6, 0, 8}, "chase"},
  };
  std::vector<EnemyRig> enemies;
  for (const Case& c : cases) enemies.push_back(AddEnemy(c.name, c.at));
  Step();  // start (idle), then the first update
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(enemies[i].State(), cases[i].state);
    EXPECT_FALSE(enemies[i].brain->enemyIdleState.isActive);
    // Hunting enemies are highlighted; a patrolling one is not.
    EXPECT_EQ(enemies[i].outline->enabled(), std::string(cases[i].state) != "patrol");
  }
}

TEST_F(Transitions, UpdatesRunOnlyInTheChosenHookWhileInPlayAndSwitchedOn) {
  struct Case {
    const char* what;
    UpdateMode mode;
    GameManager::GameStatus status;
    bool updateState;
    bool leavesIdle;
  };
  const Case cases[] = {
      {"per frame", UpdateMode::PerFrame, GameManager::GameStatus::PLAY, true, true},
      {"after frame", UpdateMode::AfterFrame, GameManager::GameStatus::PLAY, true, true},
      {"physics step, none due", UpdateMode::PerPhysicsStep, GameManager::GameStatus::PLAY, true, false},
      {"menu", UpdateMode::PerFrame, GameManager::GameStatus::MENU, true, false},
      {"fail", UpdateMode::PerFrame, GameManager::GameStatus::FAIL, true, false},
      {"switched off", UpdateMode::PerFrame, GameManager::GameStatus::PLAY, false, false},
      {"switched off, physics step due", UpdateMode::PerPhysicsStep, GameManager::GameStatus::PLAY, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Level({0, 0, 0});
    time().fixedDeltaTime = 1;  // no physics step in the first frames
    EnemyRig e = AddEnemy("Grunt", {0, 0, 8});
    e.brain->SetUpdateMode(c.mode);
    e.brain->updateState = c.updateState;
    game->gameStatus = c.status;
    Step(3);
    EXPECT_EQ(e.State() != "idle", c.leavesIdle) << e.State();
    // Physics steps due from now on: only the physics-step enemy that is
    // switched on and in play decides in them.
    time().fixedDeltaTime = 0.02f;
    Step();
    bool physicsDecides = c.mode == UpdateMode::PerPhysicsStep && c.updateState;
    EXPECT_EQ(e.State() != "idle", c.leavesIdle || physicsDecides) << e.State();
  }
}

class BehindAWall : public AiTest {
 protected:
  // The player shut in a room whose walls the enemy cannot see through or
  // walk past; the enemy starts within chase range.
  void SetUp() override {
    Floor();
    const float h = 2.5f, half = 1.65f, thick = 0.3f;
    Wall("North", {0, 0, half}, {2 * half + thick, h, thick});
    Wall("South", {0, 0, -half}, {2 * half + thick, h, thick});
    Wall("East", {half, 0, 0}, {thick, h, 2 * half + thick});
    Wall("West", {-half, 0, 0}, {thick, h, 2 * half + thick});
    BuildNav();
    StartPlay({0, 0, 0});
    enemy = AddEnemy("Grunt", {0, 0, 9});
  }
  /// Walks until the enemy stands within attack range of the player.
  void ApproachTheWall() {
    ASSERT_TRUE(StepUntil([&] { return Distance() <= enemy.brain->attackRange; }, 10));
    ASSERT_TRUE(StepUntil([&] { return math::Length(enemy.agent->Velocity()) < 0.05f; }, 5)) << "it stops at the wall";
  }
  float Distance() const { return math::Distance(enemy.root->Position(), PlayerAt()); }

  EnemyRig enemy;
};

TEST_F(BehindAWall, AnEnemyNeverHitStaysInChaseAndKeepsItsLastTarget) {
  Step();
  ASSERT_EQ(enemy.State(), "chase");
  ApproachTheWall();
  EXPECT_EQ(enemy.State(), "chase") << "attacked through a wall";
  Vec3 sentTo = enemy.mover->Position();
  EXPECT_NEAR(math::Distance(sentTo, {0, 0, 0}), 0, 1e-4f);
  EXPECT_LT(Distance(), 2.5f);

  MovePlayer({0.8f, 0, -0.6f});  // still inside, still within range
  Step(30);
  EXPECT_EQ(enemy.State(), "chase");
  EXPECT_EQ(enemy.mover->Position(), sentTo) << "an enemy never hit does not follow within range";
  EXPECT_EQ(enemy.pistol->CanAttack(), true) << "it never fired";
}

TEST_F(BehindAWall, AHitEnemyFollowsThePlayerWherever) {
  Step();
  ApproachTheWall();
  enemy.health->TakeDamage(10);
  EXPECT_TRUE(enemy.brain->enemyChaseState.isHitted);
  MovePlayer({0.8f, 0, -0.6f});
  Step();
  EXPECT_EQ(enemy.State(), "chase");
  EXPECT_EQ(enemy.mover->Position(), PlayerAt());
  EXPECT_TRUE(enemy.mover->CanMove);
}

TEST_F(Transitions, BeyondChaseRangeOnlyAHitEnemyKeepsChasing) {
  for (bool hit : {false, true}) {
    SCOPED_TRACE(hit ? "hit" : "never hit");
    Restart();
    Level({0, 0, 0});
    EnemyRig e = AddEnemy("Grunt", {0, 0, 8});
    Step();
    ASSERT_EQ(e.State(), "chase");
    if (hit) e.health->TakeDamage(10);
    MovePlayer({0, 0, -7});  // 15 away
    Step();
    EXPECT_EQ(e.State(), hit ? "chase" : "patrol");
    if (hit) {
      EXPECT_EQ(e.mover->Position(), PlayerAt());
      MovePlayer({-12, 0, -15});
      Step();
      EXPECT_EQ(e.mover->Position(), PlayerAt()) << "the target is refreshed on every update";
    }
  }
}

TEST_F(Transitions, AttackFiresAtExactlyAAndHandsOverToChaseJustAboveWithTheAimDropped) {
  Level({0, 0, 0});
  EnemyRig e = AddEnemy("Grunt", {0, 0, 4});
  Step();
  ASSERT_EQ(e.State(), "attack");
  EXPECT_FALSE(e.mover->CanMove) << "an attacking enemy stands";
  Step(20);
  EXPECT_GT(e.aimRig->weight, 0.9f) << "the aiming pose blends in while firing";

  // Exactly A from where the enemy stands now.
  Vec3 at = e.root->Position();
  MovePlayer({at.x, at.y, at.z - 6});
  ASSERT_EQ(math::Distance(e.root->Position(), PlayerAt()), 6.f);
  int before = BulletsInScene();
  ASSERT_TRUE(StepUntil([&] { return BulletsInScene() > before; }, 1.5f)) << "no shot at exactly A";
  EXPECT_EQ(e.State(), "attack");

  at = e.root->Position();
  MovePlayer({at.x, at.y, at.z - 6.01f});
  Step();
  EXPECT_EQ(e.State(), "chase");
  EXPECT_EQ(e.aimRig->weight, 0.f) << "the exit drops the pose before the eased call";
  EXPECT_FALSE(e.mover->CanMove) << "chase has not updated yet";
  Step();
  EXPECT_TRUE(e.mover->CanMove);
  EXPECT_EQ(e.mover->Position(), PlayerAt());
}

TEST_F(Transitions, ASurvivedHitInAnyStateEndsInChaseWithTheHitRemembered) {
  Level({0, 0, 0});
  EnemyRig idle = AddEnemy("Idle", {15, 0, 0});
  EnemyRig patrol = AddEnemy("Patrol", {-15, 0, -15});
  EnemyRig chase = AddEnemy("Chase", {0, 0, 8});
  EnemyRig attack = AddEnemy("Attack", {0, 0, -4});

  game->gameStatus = GameManager::GameStatus::MENU;
  Step();  // started, never updated
  ASSERT_EQ(idle.State(), "idle");
  idle.health->TakeDamage(10);
  EXPECT_EQ(idle.State(), "chase");

  game->gameStatus = GameManager::GameStatus::PLAY;
  Step(5);
  ASSERT_EQ(patrol.State(), "patrol");
  ASSERT_EQ(chase.State(), "chase");
  ASSERT_EQ(attack.State(), "attack");
  ASSERT_GT(attack.aimRig->weight, 0.5f);
  chase.agent->speed = 1;  // entering chase again gives chase speed again
  for (EnemyRig* e : {&patrol, &chase, &attack}) e->health->TakeDamage(10);

  for (EnemyRig* e : {&idle, &patrol, &chase, &attack}) {
    SCOPED_TRACE(e->root->name);
    EXPECT_EQ(e->State(), "chase");
    EXPECT_TRUE(e->brain->enemyChaseState.isHitted);
    EXPECT_TRUE(e->outline->enabled());
    EXPECT_FALSE(e->health->IsDead());
    EXPECT_EQ(e->health->CurrentValue(), 90);
  }
  EXPECT_EQ(chase.agent->speed, chase.brain->chaseSpeed);
  EXPECT_EQ(attack.aimRig->weight, 0.f) << "leaving attack drops the pose";
  // Chase may pass straight on to attack with the player in the open.
  Step();
  EXPECT_EQ(attack.State(), "attack");
}

}  // namespace
}  // namespace aitest
