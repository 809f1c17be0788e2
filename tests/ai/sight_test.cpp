// The chase state's line of sight, on the shipped enemy and player: the sweep
// leaves from between the enemy's own arms, hands and gun, which must never
// hide the player from it; a wall still does.
#include "ai_fixture.h"

namespace aitest {
namespace {

using Sight = AiTest;

Vec3 AtBearing(Vec3 from, float degrees, float distance) {
  float a = glm::radians(degrees);
  return from + Vec3(std::sin(a), 0, std::cos(a)) * distance;
}

TEST_F(Sight, AChasingEnemyWithAClearLineAttacksAPlayerAtFiveMetresFromEveryBearing) {
  std::vector<float> missed;
  for (int bearing = 0; bearing < 360; bearing += 15) {
    SCOPED_TRACE(bearing);
    Restart();
    Level({0, 0, 9});
    ShippedPlayer(AtBearing({0, 0, 0}, static_cast<float>(bearing), 9));
    EnemyRig e = ShippedEnemy({0, 0, 0});
    Step();
    ASSERT_EQ(e.State(), "chase") << "at 9 m, between the attack and chase ranges";
    ASSERT_GT(e.brain->attackRange, 5.f);
    // The player steps in to 5 m, in the open, wherever the enemy faces.
    MovePlayer(AtBearing(e.root->Position(), static_cast<float>(bearing), 5));
    if (!StepUntil([&] { return e.State() == "attack"; }, 3 * kFrame)) missed.push_back(static_cast<float>(bearing));
  }
  EXPECT_TRUE(missed.empty()) << missed.size() << " of 24 bearings kept chasing, the first at " << missed.front();
}

TEST_F(Sight, AnEnemyWalkingAtAStandingPlayerOpensFireNearItsAttackRange) {
  for (float bearing : {0.f, 90.f, 225.f}) {
    SCOPED_TRACE(bearing);
    Restart();
    Level({0, 0, 0});
    ShippedPlayer({0, 0, 0});
    // 10 m out, facing the player: within chase range, beyond attack range.
    Vec3 start = AtBearing({0, 0, 0}, bearing, 10);
    EnemyRig e = ShippedEnemy(start, bearing + 180);
    const float A = e.brain->attackRange;
    Step();
    ASSERT_EQ(e.State(), "chase");
    ASSERT_TRUE(StepUntil([&] { return e.State() == "attack"; }, 5)) << "never attacked";
    float d = math::Distance(e.root->Position(), PlayerAt());
    EXPECT_LE(d, A);
    EXPECT_GE(d, A - 0.5f) << "it walked up to " << d << " m before it saw the player";
  }
}

TEST_F(Sight, AWallBetweenThemStillHidesThePlayerFromAChasingEnemy) {
  Level({0, 0, 9});
  Wall("Cover", {0, 0, 3}, {4, 2.5f, 0.3f});
  BuildNav();
  ShippedPlayer({0, 0, 9});
  EnemyRig e = ShippedEnemy({0, 0, 0});
  Step();
  ASSERT_EQ(e.State(), "chase");
  MovePlayer({0, 0, 5});  // behind the cover, within attack range
  Step(10);
  EXPECT_EQ(e.State(), "chase") << "saw through the wall";
}

}  // namespace
}  // namespace aitest
