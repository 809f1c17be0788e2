// The enemy's mover and weapon hand: holding place or walking, the walk
// animation's blend on game time, the aim target and rig weight, the turn
// toward the player and who gets shot.
#include <cmath>

#include "ai_fixture.h"

namespace aitest {
namespace {

using MoveAndShoot = AiTest;

/// Degrees between the enemy's facing and the flat line to the player.
float TurnLeft(const EnemyRig& e, Vec3 player) {
  Vec3 to = player - e.root->Position();
  to.y = 0;
  return math::Angle(e.root->Forward(), to);
}

TEST_F(MoveAndShoot, TheWalkAnimationBlendsTowardTheMeasuredSpeedOnGameTime) {
  struct Case {
    const char* what;
    float timeScale, realDt, expected;
  };
  // From 1 toward a standing enemy's 0: a sixth of the gap per 1/60 s frame.
  const Case cases[] = {
      {"normal", 1, 1.f / 60, 5.f / 6},
      {"slow motion", 0.05f, 1.f / 60, 1 - 0.05f / 6},
      {"long frame", 1, 0.1f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Level({0, 0, -18});
    EnemyRig e = AddEnemy("Grunt", {0, 0, 5});
    e.brain->updateState = false;  // only the mover acts
    Step();
    e.animator->SetFloat("speed", 1);
    time().timeScale = c.timeScale;
    Step(1, c.realDt);
    EXPECT_NEAR(e.animator->GetFloat("speed"), c.expected, 1e-5f);
    EXPECT_EQ(e.mover->CurrentSpeed(), 0.f);
  }

  // The measured speed is bounded, and so is the animation's target.
  Restart();
  Level({0, 0, -18});
  EnemyRig e = AddEnemy("Grunt", {0, 0, 5});
  Step();
  e.mover->SetCurrentSpeed(7);
  EXPECT_EQ(e.mover->CurrentSpeed(), 5.f);
  EXPECT_EQ(e.mover->NormalizeValue(), 1.f);
  e.mover->SetCurrentSpeed(-1);
  EXPECT_EQ(e.mover->CurrentSpeed(), 0.f);
  Author(*e.mover, {{"minSpeed", 5}});
  e.mover->SetCurrentSpeed(5);
  EXPECT_EQ(e.mover->NormalizeValue(), 0.f) << "equal bounds";
}

TEST_F(MoveAndShoot, TheMoverWalksOnlyWhenAllowedAndOnlyInPlay) {
  Level({0, 0, -18});
  EnemyRig e = AddEnemy("Grunt", {0, 0, 5});
  e.brain->updateState = false;
  Step();
  EXPECT_EQ(e.agent->speed, 5.f) << "the start speed";
  e.mover->SetSpeed(2.5f);
  e.mover->SetPosition({8, 0, 5});
  Step(60);
  Vec3 p = e.root->Position();
  EXPECT_LT(math::Length(Vec3(p.x, 0, p.z - 5)), 1e-3f) << "walked while not allowed to";
  EXPECT_LT(math::Distance(e.agent->Destination(), p), 0.05f) << "a standing enemy is sent to where it stands";

  e.mover->CanMove = true;
  Step(90);
  EXPECT_GT(e.root->Position().x, 2.f);
  EXPECT_NEAR(e.mover->CurrentSpeed(), 2.5f, 0.05f);
  EXPECT_NEAR(e.animator->GetFloat("speed"), 0.5f, 0.02f) << "speed / maxSpeed";

  // Outside play the agent keeps the destination it had.
  game->gameStatus = GameManager::GameStatus::MENU;
  e.mover->CanMove = false;
  Step(30);
  EXPECT_GT(math::Length(e.agent->Velocity()), 2.f);

  game->gameStatus = GameManager::GameStatus::PLAY;
  Step();
  EXPECT_LT(math::Distance(e.agent->Destination(), e.root->Position()), 0.05f);
  Step(120);
  EXPECT_LT(math::Length(e.agent->Velocity()), 0.05f);
  EXPECT_LT(e.animator->GetFloat("speed"), 0.01f);
}

TEST_F(MoveAndShoot, TheAimTargetRidesAboveThePlayerAndTheRigWeightEasesOnGameTime) {
  Level({0, 0, -18});
  EnemyRig e = AddEnemy("Grunt", {0, 0, 5});
  e.brain->updateState = false;
  Step(2);  // the first frame puts the enemy on the mesh, and the target with it
  EXPECT_EQ(e.aimTarget->Position(), PlayerAt() + Vec3(0, 0.75f, 0));
  MovePlayer({3, 0, -10});
  Step();
  EXPECT_EQ(e.aimTarget->Position(), Vec3(3, 0.75f, -10));
  game->gameStatus = GameManager::GameStatus::MENU;
  MovePlayer({0, 0, -12});
  Step();
  EXPECT_EQ(e.aimTarget->Position(), Vec3(3, 0.75f, -10)) << "followed outside play";

  struct Case {
    float dt, from, weight;
    bool lerped;
    float expected;
  };
  const Case cases[] = {
      {1.f / 60, 0, 1, true, 25.f / 60},
      {0.04f, 0, 1, true, 1},
      {0.1f, 0.3f, 1, true, 1},
      {1.f / 60, 1, 0, true, 1 - 25.f / 60},
      {1.f / 60, 0.7f, 0, false, 0},
  };
  for (const Case& c : cases) {
    e.aimRig->weight = c.from;
    time().deltaTime = c.dt;
    e.hand->SetWeight(c.weight, c.lerped);
    EXPECT_NEAR(e.aimRig->weight, c.expected, 1e-5f) << c.dt << " " << c.from;
  }
}

TEST_F(MoveAndShoot, AnAttackingEnemyTurnsToThePlayerByTheFrameTimesFractionOfTheTurn) {
  for (float scale : {1.f, 0.05f}) {
    SCOPED_TRACE(scale);
    Restart();
    Level({0, 0, 0});
    EnemyRig e = AddEnemy("Grunt", {4, 0, 0});  // facing +Z: the player is 90 degrees to its left
    Step();
    ASSERT_EQ(e.State(), "attack");
    time().timeScale = scale;
    float start = TurnLeft(e, PlayerAt());
    Step(60);
    // 60 updates each covering (frame time) of what is left.
    float expected = start * std::pow(1 - scale / 60, 60.f);
    EXPECT_NEAR(TurnLeft(e, PlayerAt()), expected, 1.f);
    EXPECT_NEAR(glm::dot(e.root->Up(), math::Up()), 1, 1e-4f) << "tilted";
  }
}

TEST_F(MoveAndShoot, EnemiesShootTheLivingPlayerAndNeverTheDeadOne) {
  for (bool dead : {false, true}) {
    SCOPED_TRACE(dead ? "dead" : "alive");
    Restart();
    Level({0, 0, 0});
    EnemyRig e = AddEnemy("Grunt", {0, 0, 4});
    Step();
    ASSERT_EQ(e.State(), "attack");
    if (dead) playerHealth->SetIsDead(true);
    int fired = 0;
    for (int i = 0; i < 150; ++i) {
      bool ready = e.pistol->CanAttack();
      Step();
      if (ready && !e.pistol->CanAttack()) ++fired;
    }
    EXPECT_EQ(e.State(), "attack") << "the attack keeps its updates";
    if (dead) {
      EXPECT_EQ(fired, 0);
      EXPECT_EQ(BulletsInScene(), 0);
      EXPECT_EQ(playerHealth->CurrentValue(), 100);
    } else {
      // 2.5 s with a 0.5 s cooldown after a 0.5 s lock-out.
      EXPECT_GE(fired, 4);
      EXPECT_LE(fired, 5);
      EXPECT_LT(playerHealth->CurrentValue(), 100) << "no bullet reached the player";
    }
  }
}

TEST_F(MoveAndShoot, WithoutAWeaponOfTheAuthoredKindTheEnemyFiresNothing) {
  Level({0, 0, 0});
  EnemyRig e = AddEnemy("Grunt", {0, 0, 4});
  // Only the pistol among its weapons, and the shotgun asked for.
  Author(*e.hand, R"({"weaponTypes": ["@pistol"], "currentWeaponType": "Shotgun"})"_json, {{"pistol", e.pistol}});
  Step();
  EXPECT_EQ(e.hand->CurrentWeapon(), nullptr);
  Simulate(2);
  EXPECT_EQ(e.State(), "attack");
  EXPECT_EQ(BulletsInScene(), 0);
}

}  // namespace
}  // namespace aitest
