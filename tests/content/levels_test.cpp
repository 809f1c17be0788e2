// Every level template under content/levels/ is playable as authored: it
// loads without a content error, has its look spline, and its navigation mesh
// carries every enemy and lets each of them walk to where the player starts.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourStatus.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/enemy.h"
#include "content_fixture.h"
#include "flow/level_properties.h"
#include "platform/engine/content.h"
#include "platform/nav/navigation.h"
#include "platform/spline/spline_path.h"

namespace {

/// The player stands here when a level starts (the game scene puts the
/// player at the origin and levels are authored around it).
const Vec3 kPlayerStart{0, 0, 0};

/// Whether the mesh holds a complete path from `from` to `to`.
bool Reachable(const NavMesh& mesh, Vec3 from, Vec3 to, std::string& why) {
  dtNavMeshQuery* query = mesh.Query();
  const dtQueryFilter& filter = mesh.Filter();
  const float extents[3] = {0.5f, 2.f, 0.5f};
  dtPolyRef start = 0, end = 0;
  float startPoint[3], endPoint[3];
  query->findNearestPoly(&from.x, extents, &filter, &start, startPoint);
  query->findNearestPoly(&to.x, extents, &filter, &end, endPoint);
  if (!start || !end) {
    why = !start ? "no polygon under the enemy" : "no polygon under the player start";
    return false;
  }
  constexpr int kMaxPath = 4096;
  std::vector<dtPolyRef> path(kMaxPath);
  int count = 0;
  dtStatus status = query->findPath(start, end, startPoint, endPoint, &filter, path.data(), &count, kMaxPath);
  if (dtStatusFailed(status) || count == 0) {
    why = "the path search failed";
    return false;
  }
  if ((status & DT_PARTIAL_RESULT) || path[count - 1] != end) {
    why = "the path ends before the player start (cut off)";
    return false;
  }
  return true;
}

std::string Describe(Vec3 p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

class LevelTemplateTest : public ContentTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LevelTemplateTest, LoadsWithSplineAndEveryEnemyCanReachThePlayer) {
  const std::string file = GetParam();
  Node* tmpl = LoadTemplate(file);
  ASSERT_NE(tmpl, nullptr);
  LevelProperties* authored = tmpl->GetComponent<LevelProperties>();
  ASSERT_NE(authored, nullptr) << file << ": no LevelProperties on the template's root";
  ASSERT_NE(authored->lookSpline.get(), nullptr) << file << ": no look spline";
  EXPECT_GE(authored->lookSpline->points.size(), 2u) << file << ": the look spline needs two points at least";

  engine().NewEmptyScene();
  Node* level = engine().Instantiate(tmpl);
  ASSERT_NE(level, nullptr);
  LevelProperties* props = level->GetComponent<LevelProperties>();
  ASSERT_NE(props, nullptr);

  // The spline runs along the walking direction, from the start onward.
  const SplinePath& spline = *props->lookSpline;
  Vec3 first = spline.EvaluatePosition(0), last = spline.EvaluatePosition(1);
  EXPECT_LT(math::Distance(Vec3(first.x, 0, first.z), kPlayerStart), 2.f) << file << ": the spline starts away from the player";
  EXPECT_GT(last.z, first.z + 20) << file << ": the spline does not run toward +Z";

  Navigation& nav = Navigation::Get();
  ASSERT_TRUE(nav.HasMesh()) << file << ": no navigation mesh came out of the level's Ground colliders";
  EXPECT_TRUE(nav.FindNearestPoint(kPlayerStart, 0.5f).found) << file << ": the player start is off the mesh";

  if (props->isTutorial) {
    EXPECT_FALSE(props->isSlowable) << file << ": tutorial levels teach slow motion, so they start without it";
  } else {
    EXPECT_GE(props->enemies.size(), 2u) << file;
    EXPECT_LE(props->enemies.size(), 8u) << file;
  }
  for (std::size_t i = 0; i < props->enemies.size(); ++i) {
    Enemy* enemy = props->enemies[i].get();
    ASSERT_NE(enemy, nullptr) << file << ": enemy " << i << " of the list is missing";
    EXPECT_TRUE(enemy->node()->IsChildOf(level)) << file << ": enemy " << i << " is not part of the level";
    Vec3 at = enemy->node()->Position();
    NavHit hit = nav.FindNearestPoint(at, 0.5f);
    EXPECT_TRUE(hit.found) << file << ": " << enemy->node()->name << " at " << Describe(at) << " stands off the mesh";
    if (!hit.found) continue;
    std::string why;
    EXPECT_TRUE(Reachable(nav.Mesh(), hit.position, kPlayerStart, why))
        << file << ": " << enemy->node()->name << " at " << Describe(at) << " cannot reach the player: " << why;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelTemplateTest, ::testing::ValuesIn(content_test::LevelFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(info.param.rfind('/') + 1);
                           return name.substr(0, name.find('.'));
                         });

// A mesh that only reaches part of the level must fail the reach test: the
// check above is only worth something if a walled-off enemy is caught.
TEST_F(ContentTest, AWalledOffEnemyIsReportedUnreachable) {
  std::vector<Vec3> v;
  std::vector<int> idx;
  auto quad = [&](float x0, float x1, float z0, float z1) {
    int b = static_cast<int>(v.size());
    v.insert(v.end(), {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}});
    // Counter-clockwise seen from above, so the floor faces up.
    idx.insert(idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
  };
  quad(-2, 2, -2, 10);
  quad(-2, 2, 14, 20);  // an island beyond a gap
  Navigation& nav = Navigation::Get();
  ASSERT_TRUE(nav.Build(v, idx));
  std::string why;
  EXPECT_TRUE(Reachable(nav.Mesh(), {0, 0, 8}, kPlayerStart, why)) << why;
  EXPECT_FALSE(Reachable(nav.Mesh(), {0, 0, 17}, kPlayerStart, why));
}

}  // namespace
