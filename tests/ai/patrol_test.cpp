// Patrol: random reachable points around where the patrol began (or around
// the enemy), each walked to before the next is drawn, and an unreached
// point that outlives an interruption.
#include <functional>

#include "ai_fixture.h"

namespace aitest {
namespace {

using Patrol = AiTest;

/// One draw of a patrol point, as the enemy saw it.
struct Draw {
  Vec3 point;
  Vec3 standing;  // where the enemy stood when it drew
  Vec3 startPos;  // where the patrol period began
};

/// Steps `seconds` and records every new patrol point.
std::vector<Draw> Watch(EnemyRig& e, float seconds, const std::function<void()>& step) {
  std::vector<Draw> draws;
  const EnemyPatrolState& patrol = e.brain->enemyPatrolState;
  Vec3 last = patrol.Destination();
  int frames = static_cast<int>(seconds * 60);
  for (int i = 0; i < frames; ++i) {
    Vec3 standing = e.root->Position();
    step();
    if (patrol.Destination() != last) {
      last = patrol.Destination();
      draws.push_back({last, standing, patrol.StartPos()});
    }
  }
  return draws;
}

TEST_F(Patrol, PointsLieWithinTheRadiusOfTheirCentreAndEachIsReachedBeforeTheNext) {
  struct Case {
    const char* what;
    bool inPlace;
  };
  for (const Case& c : {Case{"in place", true}, Case{"wandering", false}}) {
    SCOPED_TRACE(c.what);
    Restart();
    Level({0, 0, -18});
    EnemyRig e = AddEnemy("Walker", {0, 0, 12});
    e.brain->patrolRadius = 4;
    e.brain->patrolSpeed = 3;
    e.brain->patrolInPlace = c.inPlace;
    std::vector<Draw> draws = Watch(e, 40, [&] { Step(); });
    ASSERT_GE(draws.size(), 5u) << "the enemy hardly patrolled";
    EXPECT_EQ(e.State(), "patrol");
    float farthestFromStart = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
      SCOPED_TRACE(i);
      const Draw& d = draws[i];
      Vec3 centre = c.inPlace ? d.startPos : d.standing;
      Vec3 flat = d.point - centre;
      flat.y = 0;
      EXPECT_LE(math::Length(flat), e.brain->patrolRadius + 1);
      EXPECT_TRUE(nav().FindNearestPoint(d.point, 0.05f).found) << "a point off the mesh";
      if (i > 0) {
        EXPECT_LT(math::Distance(d.standing, draws[i - 1].point), 0.1f) << "drew before arriving";
      }
      farthestFromStart = std::max(farthestFromStart, math::Distance(d.point, {0, 0, 12}));
    }
    // Nothing left the one patrol period, so in place means around the start.
    if (c.inPlace) {
      EXPECT_LE(farthestFromStart, e.brain->patrolRadius + 1.1f);
    }
  }
}

TEST_F(Patrol, APatrolThatBeginsAgainWalksOnToTheUnreachedPointFirst) {
  Level({0, 0, -18});
  EnemyRig e = AddEnemy("Walker", {0, 0, 12});
  e.brain->patrolRadius = 6;
  const EnemyPatrolState& patrol = e.brain->enemyPatrolState;
  // Out walking toward a point still well ahead.
  ASSERT_TRUE(StepUntil(
      [&] { return !patrol.IsReached() && math::Distance(e.root->Position(), patrol.Destination()) > 1.5f && e.mover->CanMove; },
      20));
  Vec3 unreached = patrol.Destination();

  Vec3 at = e.root->Position();
  MovePlayer(at + Vec3(8, 0, 0));  // within chase range: patrol breaks off
  Step();
  ASSERT_EQ(e.State(), "chase");
  Step(10);
  EXPECT_EQ(e.mover->Position(), PlayerAt());
  MovePlayer({0, 0, -18});  // gone again
  Step();
  ASSERT_EQ(e.State(), "patrol");
  Step();
  EXPECT_EQ(patrol.Destination(), unreached) << "a new point was drawn";
  EXPECT_TRUE(e.mover->CanMove);
  EXPECT_EQ(e.mover->Position(), unreached);
  // It walks there, and only there does it draw again.
  ASSERT_TRUE(StepUntil([&] { return patrol.Destination() != unreached; }, 15));
  EXPECT_LT(math::Distance(e.root->Position(), unreached), 0.1f);
}

}  // namespace
}  // namespace aitest
