// Building the navigation mesh from triangles and the nearest-point query.
#include <cmath>

#include "nav_fixture.h"
#include "platform/engine/log.h"

namespace navtest {
namespace {

using Mesh = NavTest;

TEST_F(Mesh, NearestPointFindsTheFloorAndNothingFarOffIt) {
  ASSERT_TRUE(BuildFlat());
  struct Case {
    const char* what;
    Vec3 point;
    float radius;
    bool found;
  };
  const Case cases[] = {
      {"just above the floor", {3, 0.5f, 2}, 1, true},
      {"on the floor", {-4, 0, 7}, 0.2f, true},
      {"five above the floor", {3, 5, 2}, 1, false},
      {"far beside the floor", {50, 0, 0}, 1, false},
      {"beyond the edge, within reach", {10.2f, 0, 0}, 1, true},
      {"beyond the edge, out of reach", {10.2f, 0, 0}, 0.4f, false},
      {"zero radius", {3, 0, 2}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavHit hit = nav().FindNearestPoint(c.point, c.radius);
    EXPECT_EQ(hit.found, c.found);
    if (!hit.found) continue;
    EXPECT_LE(math::Distance(hit.position, c.point), c.radius);
    EXPECT_NEAR(hit.position.y, 0, 0.15f);
  }
  // The edge is kept an agent's radius (and a voxel of the rim) in from the floor's rim.
  NavHit edge = nav().FindNearestPoint({10.2f, 0, 0}, 1);
  EXPECT_NEAR(edge.position.x, 10 - 0.35f - 0.1f, 0.1f);
  EXPECT_NEAR(edge.position.z, 0, 0.05f);
}

TEST_F(Mesh, ObstaclesAreCarvedOutWithTheAgentRadius) {
  Triangles t;
  t.Floor({0, 0, 0}, 20, 20);
  // Taller than an agent: the floor inside it must not count as a room.
  t.Box({0, 1.25f, 0}, {3, 2.5f, 3});
  ASSERT_TRUE(nav().Build(t.vertices, t.indices));

  EXPECT_FALSE(nav().FindNearestPoint({0, 0, 0}, 1.5f).found);
  NavHit beside = nav().FindNearestPoint({0, 0, 0}, 2.5f);
  ASSERT_TRUE(beside.found);
  // The floor next to the box, an agent radius away from its side.
  EXPECT_NEAR(beside.position.y, 0, 0.15f);
  EXPECT_NEAR(FlatDistance(beside.position, {0, 0, 0}), 1.5f + 0.35f, 0.15f);
}

TEST_F(Mesh, SlopesUpToFortyFiveDegreesAreWalkable) {
  for (float degrees : {30.f, 60.f}) {
    SCOPED_TRACE(degrees);
    Triangles t;
    t.Floor({0, 0, -20}, 4, 4);  // elsewhere, so that something is always walkable
    // A ramp rising along +Z, 4 wide and 4 deep in plan.
    float rise = 4 * std::tan(degrees * math::kDeg2Rad);
    int b = static_cast<int>(t.vertices.size());
    t.vertices.insert(t.vertices.end(), {{-2, 0, 0}, {2, 0, 0}, {2, rise, 4}, {-2, rise, 4}});
    t.indices.insert(t.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    ASSERT_TRUE(nav().Build(t.vertices, t.indices));
    NavHit hit = nav().FindNearestPoint({0, rise / 2, 2}, 0.5f);
    EXPECT_EQ(hit.found, degrees < 45);
  }
}

TEST_F(Mesh, NothingWalkableLeavesNoMeshAndSaysWhy) {
  LogCapture log;
  Triangles wall;
  // A wall alone: its sides are too steep and its top too narrow to stand on.
  wall.Box({0, 1, 0}, {10, 2, 0.2f});
  EXPECT_FALSE(nav().Build(wall.vertices, wall.indices));
  EXPECT_FALSE(nav().HasMesh());
  EXPECT_FALSE(nav().FindNearestPoint({0, 0, 0}, 5).found);
  EXPECT_TRUE(log.Contains("Navigation mesh not built: nothing walkable"));

  EXPECT_FALSE(nav().Build({}, {}));
  // Indices that point nowhere are skipped, not read.
  EXPECT_FALSE(nav().Build({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7}));
  EXPECT_FALSE(nav().HasMesh());
}

TEST_F(Mesh, ABuildReplacesTheMeshBefore) {
  ASSERT_TRUE(BuildFlat());
  // Asked before the rebuild too: no answer of the old mesh outlives it.
  EXPECT_TRUE(nav().FindNearestPoint({0, 0, 0}, 1).found);
  EXPECT_FALSE(nav().FindNearestPoint({100, 0, 0}, 1).found);
  Triangles far;
  far.Floor({100, 0, 0}, 10, 10);
  ASSERT_TRUE(nav().Build(far.vertices, far.indices));
  EXPECT_FALSE(nav().FindNearestPoint({0, 0, 0}, 1).found);
  EXPECT_TRUE(nav().FindNearestPoint({100, 0, 0}, 1).found);

  nav().Clear();
  EXPECT_FALSE(nav().HasMesh());
  EXPECT_FALSE(nav().FindNearestPoint({100, 0, 0}, 1).found);
}

}  // namespace
}  // namespace navtest
