// Agents around a body that is not one of them (the player's capsule), agents
// around each other, and how high agents stand.
#include <algorithm>

#include "nav_fixture.h"
#include "platform/nav/nav_obstacle.h"

namespace navtest {
namespace {

class Obstacles : public NavTest {
 protected:
  NavObstacle* Body(Vec3 at, float radius) {
    Node* n = Make("body");
    n->SetPosition(at);
    auto* o = n->AddComponent<NavObstacle>();
    o->radius = radius;
    return o;
  }
};

TEST_F(Obstacles, AgentsNeverComeInsideABodyAndWalkOnAroundIt) {
  ASSERT_TRUE(BuildFlat());
  const float keep = 0.3f + 0.35f;
  Body({0, 0, 0}, 0.35f);
  // One heads for the body itself, one for a point behind it.
  NavAgent* hunter = Spawn({0, 0, -6}, "hunter");
  NavAgent* passer = Spawn({0.1f, 0, 6}, "passer");
  for (NavAgent* a : {hunter, passer}) {
    a->radius = 0.3f;
    a->speed = 3;
  }
  float closest = 1e9f;
  for (int i = 0; i < 6 * 60; ++i) {
    hunter->SetDestination({0, 0, 0});
    passer->SetDestination({0, 0, -6});
    Step();
    for (NavAgent* a : {hunter, passer}) closest = std::min(closest, FlatDistance(a->node()->Position(), Vec3(0)));
  }
  EXPECT_GT(closest, keep - 0.01f);
  EXPECT_LT(FlatDistance(hunter->node()->Position(), Vec3(0)), keep + 0.05f) << "it stopped short of the body";
  EXPECT_LT(math::Length(hunter->Velocity()), 0.5f) << "it does not keep running into the body";
  EXPECT_LT(FlatDistance(passer->node()->Position(), {0, 0, -6}), 0.1f) << "the body held the passer up";
}

TEST_F(Obstacles, ABodyAboveOrBelowTheAgentIsNoObstacle) {
  Triangles t;
  t.Floor({0, 0, 0}, 20, 20);
  ASSERT_TRUE(nav().Build(t.vertices, t.indices));
  Body({0, 3, 0}, 0.35f);  // on a floor overhead, as it were
  NavAgent* a = Spawn({0, 0, -4});
  a->radius = 0.3f;
  a->SetDestination({0, 0, 0});
  EXPECT_LT(WalkUntil(a, {0, 0, 0}, 0.05f, 5), 5.f);
}

TEST_F(Obstacles, KeepingApartHoldsAnAgentOffAPointAnotherStandsNear) {
  // Two agents stand near the goal; a walker must reach it within 0.1 all
  // the same, unless it was told to keep apart.
  for (bool separation : {false, true}) {
    SCOPED_TRACE(separation);
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    ASSERT_TRUE(BuildFlat());
    const Vec3 goal(0, 0, 4);
    for (Vec3 at : {goal + Vec3(0.7f, 0, 0.3f), goal + Vec3(-0.7f, 0, 0.3f)}) Spawn(at, "stander")->radius = 0.3f;
    NavAgent* walker = Spawn({0, 0, -4}, "walker");
    walker->radius = 0.3f;
    walker->speed = 1.4f;
    walker->separation = separation;
    walker->SetDestination(goal);
    const bool reached = WalkUntil(walker, goal, 0.1f, 15) < 15;
    EXPECT_EQ(reached, !separation);
  }
}

TEST_F(Obstacles, AgentsStandOnTheFloorNotACellAboveIt) {
  Triangles t;
  t.Floor({0, 0, 0}, 20, 20);
  t.Box({5, 0.6f, 0}, {4, 1.2f, 4});  // a platform to walk round
  ASSERT_TRUE(nav().Build(t.vertices, t.indices));
  EXPECT_FLOAT_EQ(nav().FindNearestPoint({-3, 0.3f, 2}, 1).position.y, 0.f);
  EXPECT_FLOAT_EQ(nav().FindNearestPoint({5, 1.5f, 0}, 1).position.y, 1.2f);
  NavAgent* a = Spawn({-4, 0, -4});
  a->SetDestination({-4, 0, 4});
  for (int i = 0; i < 120; ++i) {
    Step();
    ASSERT_NEAR(a->node()->Position().y, 0.f, 1e-4f) << "frame " << i;
  }
}

}  // namespace
}  // namespace navtest
