// Every level template under content/levels/ is playable as authored: it
// loads without a content error, has its look spline, and its navigation mesh
// carries every enemy and lets each of them walk to where the player starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/enemy.h"
#include "content_fixture.h"
#include "flow/level_check.h"
#include "flow/level_properties.h"
#include "platform/engine/content.h"
#include "platform/nav/navigation.h"
#include "platform/spline/spline_path.h"

namespace {

/// The player stands here when a level starts (the game scene puts the
/// player at the origin and levels are authored around it).
const Vec3 kPlayerStart{0, 0, 0};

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
  }
  // The loader's own rules: something to win on, ground under the start, and
  // every enemy on the mesh with a path to the player.
  for (const std::string& problem : level_check::LevelProblems(engine(), *props, *authored, kPlayerStart))
    ADD_FAILURE() << problem;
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
  EXPECT_TRUE(level_check::Reachable(nav.Mesh(), {0, 0, 8}, kPlayerStart, why)) << why;
  EXPECT_FALSE(level_check::Reachable(nav.Mesh(), {0, 0, 17}, kPlayerStart, why));
}

}  // namespace
