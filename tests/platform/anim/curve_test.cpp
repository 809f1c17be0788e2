// Animation curves: Hermite spans between keys, clamped outside them, and
// kept through the field reflection that content and cloning use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/animation_curve.h"
#include "platform/engine/registry.h"
#include "support/scene_test.h"

namespace {

TEST(Curve, EvaluatesAtBetweenAndBeyondItsKeys) {
  struct Case {
    const char* what;
    AnimationCurve curve;
    float time;
    float value;
  };
  // AddKey takes time, value, tangent in, tangent out. Halfway along this span of length 1 the
  // Hermite weights are 0.5 for each value and 0.125 for the outgoing tangent, so the result is
  // 0.125 * 2 + 0.5 * 1 = 0.75.
  AnimationCurve shaped;  // rises at slope 2 out of the first key, flat into the second
  shaped.AddKey(0, 0, 0, 2);
  shaped.AddKey(1, 1, 0, 0);
  AnimationCurve three;
  three.AddKey(0, 0);
  three.AddKey(1, 5);
  three.AddKey(3, -1);
  // The ease case has flat tangents, so it follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 =
  // 0.15625. Halfway between 5 and -1 with flat tangents is their mean, 2.
  const Case cases[] = {
      {"linear at the start", AnimationCurve::Linear(0, 0, 1, 10), 0, 0},
      {"linear a quarter in", AnimationCurve::Linear(0, 0, 1, 10), 0.25f, 2.5f},
      {"linear at the end", AnimationCurve::Linear(0, 0, 1, 10), 1, 10},
      {"linear before the first key", AnimationCurve::Linear(0, 0, 1, 10), -3, 0},
      {"linear past the last key", AnimationCurve::Linear(0, 0, 1, 10), 1.2f, 10},
      {"ease halfway", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease a quarter in", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"tangents shape the span", shaped, 0.5f, 0.75f},
      {"a middle key is hit exactly", three, 1, 5},
      {"second span, flat tangents halfway", three, 2, 2},
      {"past the last of three", three, 7, -1},
      {"one key holds everywhere", AnimationCurve::Constant(4), -10, 4},
      {"no keys", AnimationCurve{}, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f);
  }
}

TEST(Curve, TheSlopeAtAKeyIsItsTangent) {
  AnimationCurve c;
  c.AddKey(0, 1, 0, -3);
  c.AddKey(2, 0, 1.5f, 0);
  // Both differences are taken inside the span, since outside it the curve is clamped and flat.
  // The span is 2 long, so tangents not scaled by its length would show here as -1.5 and 0.75.
  const float h = 1e-3f;
  EXPECT_NEAR((c.Evaluate(h) - c.Evaluate(0)) / h, -3, 0.01f);
  EXPECT_NEAR((c.Evaluate(2) - c.Evaluate(2 - h)) / h, 1.5f, 0.01f);
}

TEST(Curve, InfiniteTangentsStepAndOddInputStaysFinite) {
  AnimationCurve step;
  const float inf = std::numeric_limits<float>::infinity();
  step.AddKey(0, 1, 0, inf);
  step.AddKey(1, 3, inf, 0);
  EXPECT_EQ(step.Evaluate(0.99f), 1);
  EXPECT_EQ(step.Evaluate(1), 3);

  AnimationCurve unsorted;
  // Filling keys directly leaves them in descending time order. Both tangents equal the line's
  // slope of 10, so the midpoint is 5.
  unsorted.keys = {{1, 10, 10, 10}, {0, 0, 10, 10}};
  EXPECT_NEAR(unsorted.Evaluate(0.5f), 5, 1e-5f);

  EXPECT_EQ(AnimationCurve::Linear(0, 2, 1, 4).Evaluate(std::nanf("")), 2);
  AnimationCurve same;  // two keys at one time leave no span between them
  same.AddKey(1, 2);
  same.AddKey(1, 6);
  // Which of the two values wins is left open; only a division by the zero-length span must not
  // leak out.
  for (float t : {0.f, 1.f, 2.f}) EXPECT_TRUE(std::isfinite(same.Evaluate(t)));
}

struct CurveHolder : Component {
  AnimationCurve recoil;
  void Reflect(Fields& f) override { f("recoil", recoil); }
};
STILLSHOT_COMPONENT(CurveHolder);
using CurveField = SceneTest;

TEST_F(CurveField, AScriptsCurveSurvivesCloning) {
  auto* holder = Make("gun")->AddComponent<CurveHolder>();
  holder->recoil.AddKey(0, 0, 0, 4);
  holder->recoil.AddKey(0.3f, 1, 0, 0);
  holder->recoil.AddKey(1, 0, -1, -1);
  auto* copy = engine().Instantiate(holder);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->recoil.keys.size(), 3u);
  // The times fall before, on, between and after the keys. 0.1 depends on the tangent 4 and 0.6 on
  // the incoming -1, so a copy that lost its tangents would differ.
  for (float t : {-1.f, 0.f, 0.1f, 0.3f, 0.6f, 1.f, 1.5f})
    EXPECT_EQ(copy->recoil.Evaluate(t), holder->recoil.Evaluate(t));
}

}  // namespace
