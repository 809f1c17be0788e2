// The aim guide: where the player's character looks.
#include "camera/target_looker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera/enemy_view_query.h"
#include "control/control_fixture.h"
#include "flow/level_manager.h"
#include "flow/level_properties.h"
#include "platform/engine/registry.h"
#include "platform/spline/spline_path.h"

namespace {

struct TestEnemy : Script {};

/// An enemy registry that sees its one enemy whenever it is in range, and
/// remembers what it was asked.
struct TestRegistry : Script, EnemyViewQuery {
  Ref<TestEnemy> enemy;
  int asked = 0;
  float angle = 0, distance = 0;
  SceneNode from;
  Component* GetClosestAngleView(SceneNode pos, float a, float d) override {
    ++asked;
    from = pos;
    angle = a;
    distance = d;
    TestEnemy* e = enemy.get();
    if (!e || math::Distance(e->node()->Position(), pos->Position()) >= d) return nullptr;
    return e;
  }
};
STILLSHOT_COMPONENT(TestEnemy);
STILLSHOT_COMPONENT(TestRegistry);

class AimGuideTest : public ControlTest {
 protected:
  /// A level whose look spline runs through `points`, the player standing at
  /// `at` facing +Z, and play started.
  void Build(std::vector<Vec3> points, Vec3 at) {
    game = StartPlay();
    auto* levels = Make("LevelManager")->AddComponent<LevelManager>();
    Node* level = Make("Level");
    auto* props = level->AddComponent<LevelProperties>();
    spline = Make("LookSpline", level)->AddComponent<SplinePath>();
    spline->points = std::move(points);
    props->lookSpline = Ref<SplinePath>(spline);
    levels->currentLevel = Ref<LevelProperties>(props);
    player = Make("Player");
    player->SetPosition(at);
    looker = player->AddComponent<TargetLooker>();
  }
  TestRegistry* AddRegistry(Vec3 enemyAt) {
    auto* reg = Make("EnemyManager")->AddComponent<TestRegistry>();
    Node* e = Make("Enemy");
    e->SetPosition(enemyAt);
    reg->enemy = Ref<TestEnemy>(e->AddComponent<TestEnemy>());
    return reg;
  }
  void ExpectLook(Vec3 want, const char* what, float tol = 0.01f) {
    Vec3 got = looker->LookDirection();
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_EQ(got.y, 0.f) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
    // The character has turned to look along it.
    EXPECT_NEAR(glm::dot(player->Forward(), math::SafeNormalize(want)), 1.f, 1e-4f) << what;
  }
  /// The look point `ahead` units along the path from the player, with three
  /// quarters of the player's sideways offset, relative to the player.
  Vec3 PointAhead(float ahead) {
    Vec3 own = player->Position();
    SplineProjection p = spline->Project(own);
    Vec3 point = spline->EvaluatePosition(p.percent + ahead / spline->CalculateLength()) + (own - p.position) * 0.75f;
    Vec3 d = point - own;
    return {d.x, 0, d.z};
  }

  GameManager* game = nullptr;
  SplinePath* spline = nullptr;
  Node* player = nullptr;
  TargetLooker* looker = nullptr;
};

TEST_F(AimGuideTest, OnAStraightPathItLooksSevenAheadBesideThePath) {
  Build({{0, 0, 0}, {0, 0, 40}}, {1, 0, 5});
  Simulate(5);
  EXPECT_NEAR(looker->CurrentTangent(), 1.f, 1e-3f) << "straight: the far end of the window";
  // Seven ahead of z = 5, and three quarters of the 1-unit offset kept.
  ExpectLook({-0.25f, 0, 7}, "straight");
}

TEST_F(AimGuideTest, InABendItLooksTowardThreeAhead) {
  Build({{0, 0, 0}, {0, 0, 8}, {8, 0, 8}, {8, 0, 30}}, {0, 0, 3});
  Simulate(5);
  EXPECT_LT(looker->CurrentTangent(), 0.f) << "a bend drives the straightness below 0, unclamped";
  Vec3 near = PointAhead(3), far = PointAhead(7);
  ExpectLook(near, "the near end of the window", 0.02f);
  EXPECT_GT(math::Distance(near, far), 2.f) << "and the two ends are far apart";
}

TEST_F(AimGuideTest, AtThePathsEndItLooksAtTheEndBesideIt) {
  Build({{0, 0, 0}, {0, 0, 40}}, {2, 0, 40});
  Simulate(3);
  // The window is empty: the end itself, with 0.75 of the 2-unit offset.
  ExpectLook({-0.5f, 0, 0}, "at the end");
}

TEST_F(AimGuideTest, APathOfNoLengthIsLookedAtWhereItIs) {
  Build({{0, 0, 10}}, {3, 0, 0});  // one point: a length of exactly 0
  ASSERT_EQ(spline->CalculateLength(), 0.f);
  Simulate(6);
  Vec3 look = looker->LookDirection();
  ASSERT_FALSE(std::isnan(look.x) || std::isnan(look.z));
  ExpectLook({-3, 0, 10}, "the path's only point");
}

TEST_F(AimGuideTest, AVisibleEnemyInRangeWinsOverThePath) {
  Build({{0, 0, 0}, {0, 0, 40}}, {0, 0, 5});
  TestRegistry* reg = AddRegistry({3, 1.5f, 5});
  Simulate(0.5f);
  float tangent = looker->CurrentTangent();
  Simulate(2);
  EXPECT_EQ(looker->TargetEnemy(), reg->enemy.get());
  EXPECT_EQ(reg->from, SceneNode(player));
  EXPECT_EQ(reg->angle, 180.f);
  EXPECT_EQ(reg->distance, 7.f) << "the guide's targetMaxDistance";
  ExpectLook({3, 0, 0}, "toward the enemy, flat");
  EXPECT_EQ(looker->CurrentTangent(), tangent) << "the path is not looked at meanwhile";

  reg->enemy->node()->SetPosition({10, 0, 5});  // out of range
  Simulate(5);
  EXPECT_EQ(looker->TargetEnemy(), nullptr);
  ExpectLook({0, 0, 7}, "back to the path");
}

TEST_F(AimGuideTest, TheViewTurnsAtTheSamePaceInSlowMotion) {
  std::vector<Vec3> looks;
  for (float scale : {1.f, 0.05f}) {
    engine().NewEmptyScene();
    ResetServices();
    Build({{0, 0, 0}, {0, 0, 40}}, {1, 0, 5});
    time().timeScale = scale;
    Simulate(1);
    looks.push_back(looker->LookDirection());
  }
  EXPECT_GT(math::Length(looks[0]), 2.f) << "a second of turning";
  EXPECT_NEAR(math::Distance(looks[0], looks[1]), 0.f, 1e-4f);
}

TEST_F(AimGuideTest, OutsidePlayNothingTurns) {
  Build({{0, 0, 0}, {10, 0, 0}}, {0, 0, 0});
  game->gameStatus = GameManager::GameStatus::MENU;
  Simulate(2);
  EXPECT_EQ(player->Rotation(), Quat(1, 0, 0, 0));
  game->gameStatus = GameManager::GameStatus::PLAY;
  Simulate(5);
  EXPECT_NEAR(player->Forward().x, 1.f, 1e-3f) << "along the path, once playing";
}

}  // namespace
