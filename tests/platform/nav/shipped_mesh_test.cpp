// Box queries on the shipped levels' meshes, where enemies snap their
// destinations every frame: the mesh answers exactly as a search of the
// whole box would, on the floor, beside the covers, off the level's edges
// and high above it.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "core/asan.h"
#include "platform/nav/navigation.h"
#include "support/shipped_game.h"

namespace {

#ifdef STILLSHOT_ASAN
constexpr int kLevelsChecked = 2;
#else
constexpr int kLevelsChecked = 1000;
#endif

class ShippedMesh : public ShippedGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedMesh, ABoxQueryFindsWhatASearchOfTheWholeBoxFinds) {
  if (GetParam() > kLevelsChecked) GTEST_SKIP() << "the plain build checks every level";
  if (!Load(GetParam())) return;
  const NavMesh& mesh = Navigation::Get().Mesh();
  ASSERT_FALSE(mesh.Empty());
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.Detour())->getTile(0);
  ASSERT_TRUE(tile && tile->header);
  const Vec3 lo(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
  const Vec3 hi(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);

  // The reaches the game asks with: destinations, agents joining, the
  // patrols' nearest points, and a flat box.
  const Vec3 reaches[] = {{5, 5, 5}, {2, 2, 2}, {1.2f, 1.2f, 1.2f}, {3, 0.5f, 3}, {0.5f, 4, 0.5f}};
  // On the floor, a step up, chest high, above the covers, and below.
  const float heights[] = {0, 0.2f, 0.6f, 1.2f, 2.5f, -0.5f};
  int points = 0, onFloor = 0;
  // An odd step, so that the grid does not line up with the voxels; a
  // margin, so that it reaches past the mesh's edges.
  for (float x = lo.x - 2; x <= hi.x + 2; x += 0.73f)
    for (float z = lo.z - 2; z <= hi.z + 2; z += 0.73f)
      for (float h : heights)
        for (Vec3 reach : reaches) {
          const Vec3 p(x, lo.y + h, z);
          dtPolyRef ref = 0;
          float wide[3] = {0, 0, 0};
          ASSERT_FALSE(dtStatusFailed(mesh.Query()->findNearestPoly(&p.x, &reach.x, &mesh.Filter(), &ref, wide)));
          const NavHit hit = mesh.FindNearestInBox(p, reach);
          ++points;
          ASSERT_EQ(hit.found, ref != 0) << "at " << p.x << " " << p.y << " " << p.z << " reach " << reach.x;
          if (!hit.found) continue;
          if (hit.distance < 0.5f) ++onFloor;
          ASSERT_EQ(hit.position, Vec3(wide[0], wide[1], wide[2]))
              << "at " << p.x << " " << p.y << " " << p.z << " reach " << reach.x << " " << reach.y;
        }
  // The grid covers the level, and much of it stands on the floor.
  EXPECT_GT(points, 1000);
  EXPECT_GT(onFloor, points / 20);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedMesh, ::testing::ValuesIn(ShippedGameTest::ShippedLevels()),
                         [](const ::testing::TestParamInfo<int>& i) { return "L" + std::to_string(i.param); });

}  // namespace
