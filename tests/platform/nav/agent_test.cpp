// Agents walking their nodes over the mesh: arrival, slow motion, stopping,
// unreachable targets, teleports and a crowd that all set their
// destinations every frame.
#include "nav_fixture.h"

namespace navtest {
namespace {

using Agent = NavTest;

TEST_F(Agent, WalksAroundAWallToAPointAndEndsWithinATenthOfIt) {
  Triangles t;
  t.Floor({0, 0, 0}, 20, 20);
  t.Box({0, 1.5f, 0}, {12, 3, 0.5f});  // a wall across the way
  ASSERT_TRUE(nav().Build(t.vertices, t.indices));
  NavAgent* a = Spawn({0, 0, -5});
  NavHit goal = nav().FindNearestPoint({0, 0, 5}, 1);
  ASSERT_TRUE(goal.found);
  ASSERT_TRUE(a->SetDestination(goal.position));

  float widest = 0, fastest = 0;
  bool facedItsWay = false;
  for (int i = 0; i < 60 * 12; ++i) {
    Step();
    Vec3 p = a->node()->Position();
    Vec3 v = a->Velocity();
    widest = std::max(widest, std::abs(p.x));
    fastest = std::max(fastest, math::Length(v));
    Vec3 flat = math::SafeNormalize(Vec3(v.x, 0, v.z));
    if (math::Length(v) > 3 && glm::dot(a->node()->Forward(), flat) > 0.95f) facedItsWay = true;
  }
  EXPECT_LT(math::Distance(a->node()->Position(), goal.position), 0.1f);
  EXPECT_GT(widest, 6.f) << "went through the wall";
  EXPECT_LE(fastest, a->speed * 1.01f);
  EXPECT_GT(fastest, a->speed * 0.9f);
  EXPECT_TRUE(facedItsWay);
  EXPECT_EQ(a->PathStatus(), NavPathStatus::Complete);
  EXPECT_LT(a->RemainingDistance(), 0.1f);
}

TEST_F(Agent, InSlowMotionItCoversATwentiethOfTheDistance) {
  ASSERT_TRUE(BuildFlat());
  NavAgent* a = Spawn({0, 0, -9});
  a->SetDestination({0, 0, 9});
  Step(60);  // up to full speed
  auto walk = [&](int frames) {
    Vec3 from = a->node()->Position();
    Step(frames);
    return math::Distance(a->node()->Position(), from);
  };
  float normal = walk(30);
  engine().time().timeScale = 0.05f;
  float slow = walk(30);
  EXPECT_NEAR(slow, normal / 20, normal / 20 * 0.05f);
  // Speed is per second of game time: unchanged.
  EXPECT_NEAR(math::Length(a->Velocity()), a->speed, 0.05f);
}

TEST_F(Agent, ALongFrameMovesNoFartherThanOneClampedStep) {
  ASSERT_TRUE(BuildFlat());
  NavAgent* a = Spawn({0, 0, -9});
  a->SetDestination({0, 0, 9});
  Step(60);
  engine().time().timeScale = 8;  // 0.1 s real, 0.8 s of game time
  Vec3 from = a->node()->Position();
  Step(1, 0.1f);
  EXPECT_LE(math::Distance(a->node()->Position(), from), a->speed * Navigation::kMaxStep * 1.05f);
}

TEST_F(Agent, WithTimeStoppedItNeitherMovesNorTurns) {
  ASSERT_TRUE(BuildFlat());
  NavAgent* a = Spawn({0, 0, 0});
  a->SetDestination({5, 0, 0});
  Step(10);
  engine().time().timeScale = 0;
  a->SetDestination({-5, 0, 0});  // behind it: it would turn
  Vec3 p = a->node()->Position();
  Quat q = a->node()->Rotation();
  Step(30);
  EXPECT_EQ(a->node()->Position(), p);
  EXPECT_EQ(a->node()->Rotation(), q);
}

TEST_F(Agent, SettingTheDestinationToItsOwnPositionStopsIt) {
  ASSERT_TRUE(BuildFlat());
  NavAgent* a = Spawn({0, 0, -9});
  a->SetDestination({0, 0, 9});
  Step(60);
  ASSERT_GT(math::Length(a->Velocity()), 3.f);
  Vec3 where = a->node()->Position();
  // As an enemy that may not move does: its own position, every frame.
  for (int i = 0; i < 60; ++i) {
    a->SetDestination(a->node()->Position());
    Step();
  }
  EXPECT_LT(math::Length(a->Velocity()), 0.05f);
  // It brakes at its acceleration: v² / 2a.
  EXPECT_LT(math::Distance(a->node()->Position(), where), a->speed * a->speed / (2 * a->acceleration) + 0.2f);
  Vec3 stopped = a->node()->Position();
  for (int i = 0; i < 60; ++i) {
    a->SetDestination(a->node()->Position());
    Step();
  }
  EXPECT_LT(math::Distance(a->node()->Position(), stopped), 0.01f);
}

TEST_F(Agent, AnUnreachableTargetShowsOnlyAsAPartialPath) {
  Triangles t;
  t.Floor({0, 0, 0}, 10, 10);
  t.Floor({0, 0, 20}, 10, 10);  // an island across a gap
  ASSERT_TRUE(nav().Build(t.vertices, t.indices));
  NavAgent* a = Spawn({0, 0, 0});
  ASSERT_TRUE(a->SetDestination({0, 0, 20}));
  Step(60 * 4);
  EXPECT_EQ(a->PathStatus(), NavPathStatus::Partial);
  // It walks to the end of its own floor nearest the target and waits there.
  EXPECT_NEAR(a->node()->Position().z, 5 - 0.45f, 0.15f);
  EXPECT_LT(math::Length(a->Velocity()), 0.05f);
}

TEST_F(Agent, AStoppingDistanceHaltsItShortOfTheDestination) {
  ASSERT_TRUE(BuildFlat());
  NavAgent* a = Spawn({0, 0, -8});
  a->stoppingDistance = 2;
  a->SetDestination({0, 0, 8});
  for (int i = 0; i < 60 * 8; ++i) {
    a->SetDestination({0, 0, 8});
    Step();
  }
  float left = FlatDistance(a->node()->Position(), {0, 0, 8});
  EXPECT_LE(left, 2.f);
  EXPECT_GT(left, 1.f);
  EXPECT_LT(math::Length(a->Velocity()), 0.05f);
}

TEST_F(Agent, MovingTheNodeByHandOrWarpingTeleportsIt) {
  ASSERT_TRUE(BuildFlat());
  NavAgent* a = Spawn({-8, 0, -8});
  a->SetDestination({8, 0, 8});
  Step(30);
  a->node()->SetPosition({6, 0, -6});
  Step();
  EXPECT_LT(FlatDistance(a->node()->Position(), {6, 0, -6}), 0.2f);
  EXPECT_LT(WalkUntil(a, {8, 0, 8}, 0.1f, 10), 10.f) << "lost its destination";

  EXPECT_TRUE(a->Warp({-3, 0, 4}));
  EXPECT_LT(FlatDistance(a->node()->Position(), {-3, 0, 4}), 0.01f);
  EXPECT_FALSE(a->Warp({40, 0, 40}));
  EXPECT_LT(FlatDistance(a->node()->Position(), {-3, 0, 4}), 0.01f);
}

TEST_F(Agent, ADisabledAgentLeavesTheCrowdAndItsNodeAlone) {
  ASSERT_TRUE(BuildFlat());
  NavAgent* a = Spawn({0, 0, -8});
  a->SetDestination({0, 0, 8});
  Step(30);
  EXPECT_EQ(nav().AgentsOnMesh(), 1);
  a->SetEnabled(false);
  EXPECT_EQ(nav().AgentsOnMesh(), 0);
  Vec3 p = a->node()->Position();
  Step(30);
  EXPECT_EQ(a->node()->Position(), p);

  a->node()->SetPosition({5, 0, 0});
  a->SetEnabled(true);
  Step();
  EXPECT_EQ(nav().AgentsOnMesh(), 1);
  EXPECT_LT(FlatDistance(a->node()->Position(), {5, 0, 0}), 0.1f);
}

TEST_F(Agent, AnAgentMadeBeforeTheMeshWaitsAndThenWalks) {
  NavAgent* a = Spawn({0, 0, -5});
  EXPECT_FALSE(a->SetDestination({0, 0, 5}));
  Step(10);
  EXPECT_FALSE(a->IsOnNavMesh());
  ASSERT_TRUE(BuildFlat());
  EXPECT_TRUE(a->IsOnNavMesh());
  EXPECT_LT(WalkUntil(a, {0, 0, 5}, 0.1f, 6), 6.f);
}

TEST_F(Agent, ASpeedChangedWhileWalkingTakesEffect) {
  ASSERT_TRUE(BuildFlat());
  NavAgent* a = Spawn({0, 0, -9});
  a->SetDestination({0, 0, 9});
  Step(30);
  a->speed = 1.5f;  // as a script switching from chase to patrol does
  Step(60);
  EXPECT_NEAR(math::Length(a->Velocity()), 1.5f, 0.05f);
}

TEST_F(Agent, ThirtyAgentsChasingADriftingTargetEveryFrameAllGetThere) {
  // A wall across the level with one gap at its far end, and rows of pillars
  // on both sides: a thousand small polygons, so that every path takes the
  // path queue many frames. Searches restarted whenever the target drifts
  // would never finish and the crowd would stand at the wall.
  Triangles t;
  t.Floor({0, 0, 0}, 40, 40);
  t.Box({-3, 1.5f, 0}, {34, 3, 0.5f});
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) t.Box({-16 + i * 4.f, 1, -18 + j * 2.f}, {1, 2, 0.6f});
    for (int j = 0; j < 7; ++j) t.Box({-14 + i * 4.f, 1, 3 + j * 2.2f}, {1, 2, 0.6f});
  }
  ASSERT_TRUE(nav().Build(t.vertices, t.indices));
  ASSERT_GT(nav().Mesh().PolygonCount(), 500);
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 30; ++i) {
    NavHit at =
        nav().FindNearestPoint({-15 + static_cast<float>(i % 10) * 3, 0, -5 - static_cast<float>(i / 10) * 4}, 2);
    ASSERT_TRUE(at.found);
    agents.push_back(Spawn(at.position));
  }
  Vec3 target;
  for (int f = 0; f < 60 * 25; ++f) {
    // The target drifts a little every frame, as a player does.
    float s = static_cast<float>(f) / 60.f;
    target = Vec3(-10 + 3 * std::sin(s * 0.5f), 0, 17 + std::cos(s * 0.5f));
    for (NavAgent* a : agents) a->SetDestination(target);
    Step();
  }
  int near = 0;
  for (NavAgent* a : agents)
    if (FlatDistance(a->node()->Position(), target) < 6) ++near;
  EXPECT_EQ(near, 30);
}

TEST_F(Agent, TheCrowdGrowsToHoldEveryAgentAndKeepsTheirDestinations) {
  Triangles t;
  t.Floor({0, 0, 0}, 60, 60);
  ASSERT_TRUE(nav().Build(t.vertices, t.indices));
  // Walking agents made before the crowd fills keep walking to where they
  // were sent once it grows; those past the old capacity walk too.
  constexpr int kAgents = 300;
  std::vector<NavAgent*> agents;
  for (int i = 0; i < kAgents; ++i) {
    NavAgent* a = Spawn({-27.f + 1.8f * static_cast<float>(i % 30), 0, -27.f + 1.8f * static_cast<float>(i / 30)});
    a->SetDestination(a->node()->Position() + Vec3(0, 0, 8));
    agents.push_back(a);
  }
  Step(30);
  int moving = 0;
  for (NavAgent* a : agents) {
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Complete) << a->node()->name;
    if (math::Length(a->Velocity()) > 0.5f && a->Velocity().z > 0) ++moving;
  }
  EXPECT_EQ(moving, kAgents);
}

}  // namespace
}  // namespace navtest
