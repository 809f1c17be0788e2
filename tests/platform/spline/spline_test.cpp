// The spline path: samples, length between percents, projection and
// position at a percent, on straight, bent and degenerate paths.
#include <cmath>

#include "platform/spline/spline_path.h"
#include "support/scene_test.h"

namespace {

class Spline : public SceneTest {
 protected:
  SplinePath* Path(std::vector<Vec3> points, Vec3 at = Vec3(0)) {
    Node* n = Make("LookSpline");
    n->SetPosition(at);
    auto* s = n->AddComponent<SplinePath>();
    s->points = std::move(points);
    return s;
  }
  /// A quarter circle of radius r around the origin, from +Z to +X.
  static std::vector<Vec3> Arc(float r, int n) {
    std::vector<Vec3> p;
    for (int i = 0; i < n; ++i) {
      float a = static_cast<float>(i) / static_cast<float>(n - 1) * math::kPi / 2;
      p.push_back({r * std::sin(a), 0, r * std::cos(a)});
    }
    return p;
  }
  static bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(Spline, AStraightPathMeasuresProjectsAndSamplesExactly) {
  SplinePath* s = Path({{0, 0, 0}, {0, 0, 3}, {0, 0, 10}}, {2, 0, 0});
  EXPECT_NEAR(s->CalculateLength(), 10, 1e-3f);
  EXPECT_NEAR(s->CalculateLength(0.2, 0.7), 5, 1e-3f);
  EXPECT_NEAR(s->CalculateLength(0.7, 0.2), 5, 1e-3f);

  SplineProjection p = s->Project({5, 1, 4});
  EXPECT_LT(math::Distance(p.position, {2, 0, 4}), 1e-3f);
  EXPECT_NEAR(p.percent, 0.4, 1e-4);
  // Beyond the ends the projection is the end.
  EXPECT_NEAR(s->Project({2, 0, -5}).percent, 0, 1e-9);
  EXPECT_NEAR(s->Project({2, 0, 50}).percent, 1, 1e-9);
  EXPECT_LT(math::Distance(s->EvaluatePosition(0.25), {2, 0, 2.5f}), 1e-3f);

  const auto& samples = s->Samples();
  ASSERT_EQ(samples.size(), 2u * 10 + 1);
  EXPECT_EQ(samples.front().percent, 0);
  EXPECT_EQ(samples.back().percent, 1);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i > 0) EXPECT_GT(samples[i].percent, samples[i - 1].percent);
    EXPECT_LT(math::Distance(samples[i].direction, {0, 0, 1}), 1e-3f);
    EXPECT_LT(math::Distance(samples[i].up, {0, 1, 0}), 1e-3f);
  }
}

TEST_F(Spline, ABentPathRunsThroughItsPointsAndMeasuresItsArc) {
  const float r = 10;
  SplinePath* s = Path(Arc(r, 7));
  s->resolution = 20;
  EXPECT_NEAR(s->CalculateLength(), math::kPi / 2 * r, math::kPi / 2 * r * 0.003f);
  // Every control point is on the path.
  for (Vec3 c : s->points) EXPECT_LT(math::Distance(s->Project(c).position, c), 1e-3f);
  // A point outside the arc at 45 degrees projects onto the arc's middle.
  SplineProjection p = s->Project({20 * std::sqrt(0.5f), 3, 20 * std::sqrt(0.5f)});
  EXPECT_NEAR(p.percent, 0.5, 0.002);
  EXPECT_NEAR(math::Length(Vec3(p.position.x, 0, p.position.z)), r, 0.01f);
  // Directions follow the turn: along +X at the start, -Z at the end (the
  // ends run along their first and last chords, half a span's turn off).
  EXPECT_LT(math::Angle(s->Samples().front().direction, {1, 0, 0}), 8.f);
  EXPECT_LT(math::Angle(s->Samples().back().direction, {0, 0, -1}), 8.f);
  EXPECT_LT(math::Angle(s->Evaluate(0.5).direction, {1, 0, -1}), 0.5f);
}

TEST_F(Spline, PercentToPositionAndBackRoundTrips) {
  SplinePath* s = Path({{0, 0, 0}, {2, 0, 4}, {-1, 1, 8}, {3, 0, 12}, {3, 0, 13}});
  for (double pc : {0.0, 0.1, 0.37, 0.5, 0.77, 0.99, 1.0}) {
    SCOPED_TRACE(pc);
    Vec3 pos = s->EvaluatePosition(pc);
    SplineProjection back = s->Project(pos);
    EXPECT_NEAR(back.percent, pc, 1e-4);
    EXPECT_LT(math::Distance(back.position, pos), 1e-4f);
  }
  // Lengths add up along the path and match positions' distances on a straight bit.
  EXPECT_NEAR(s->CalculateLength(0, 0.3) + s->CalculateLength(0.3, 1), s->CalculateLength(), 1e-4f);
  EXPECT_EQ(s->EvaluatePosition(-1), s->EvaluatePosition(0));
  EXPECT_EQ(s->EvaluatePosition(2), s->EvaluatePosition(1));
}

TEST_F(Spline, SamplesFollowTheNodeAndThePoints) {
  SplinePath* s = Path({{0, 0, 0}, {0, 0, 4}});
  s->color = {1, 0, 0, 1};
  s->size = 2;
  s->node()->SetPosition({10, 0, 0});
  s->node()->SetEulerAngles({0, 90, 0});  // local +Z now points along world +X
  EXPECT_LT(math::Distance(s->Samples().back().position, {14, 0, 0}), 1e-4f);
  EXPECT_LT(math::Distance(s->Samples().back().direction, {1, 0, 0}), 1e-4f);
  EXPECT_EQ(s->Samples().front().color, Rgba(1, 0, 0, 1));
  EXPECT_EQ(s->Samples().front().size, 2);
  s->points.push_back({0, 0, 9});
  EXPECT_NEAR(s->CalculateLength(), 9, 1e-3f);
  std::vector<SplineSample> copy;
  s->GetSamples(copy);
  EXPECT_EQ(copy.size(), s->Samples().size());
}

TEST_F(Spline, DegeneratePathsGiveNoNaN) {
  struct Case {
    const char* what;
    std::vector<Vec3> points;
  };
  const Case cases[] = {
      {"no points", {}},
      {"one point", {{1, 2, 3}}},
      {"all points equal", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
      {"a repeated point inside", {{0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {0, 0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SplinePath* s = Path(c.points);
    float len = s->CalculateLength();
    EXPECT_TRUE(std::isfinite(len));
    for (double pc : {0.0, 0.5, 1.0}) {
      SplineSample e = s->Evaluate(pc);
      EXPECT_TRUE(Finite(e.position) && Finite(e.direction) && Finite(e.up));
    }
    SplineProjection p = s->Project({5, 5, 5});
    EXPECT_TRUE(Finite(p.position));
    EXPECT_TRUE(p.percent >= 0 && p.percent <= 1);
    for (const SplineSample& smp : s->Samples()) {
      EXPECT_TRUE(Finite(smp.position) && Finite(smp.direction) && Finite(smp.up));
      EXPECT_NEAR(math::Length(smp.direction), 1, 1e-4f);
      EXPECT_TRUE(smp.percent >= 0 && smp.percent <= 1);
    }
    if (c.points.size() == 1) {
      EXPECT_EQ(len, 0);
      EXPECT_EQ(p.position, Vec3(1, 2, 3));
      EXPECT_EQ(s->EvaluatePosition(0.7), Vec3(1, 2, 3));
    }
  }
  // A repeated point inside a straight path changes nothing of its length.
  EXPECT_NEAR(Path({{0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {0, 0, 4}})->CalculateLength(), 4, 1e-3f);
}

}  // namespace
