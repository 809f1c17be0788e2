/*
 * Checks the easing function by its numbers and the enum name tables by their order. A table of
 * points pins the shape of the curves in the middle, a loop over every named curve pins both ends
 * and the clamping, and a fine scan finds the overshoot of one curve. The names are looked up by
 * enum value, so the tests also use that table to label failures.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Point {
  Ease ease;
  float t, expected;
};

// Reference values worked out by hand from each curve's formula.
const Point kPoints[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InSine, 0.5f, 1.f - std::sqrt(0.5f)},
    {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InOutSine, 0.25f, 0.5f - 0.5f * std::sqrt(0.5f)},
    // 1 + 2.70158 * (-0.5)^3 + 1.70158 * (-0.5)^2
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InBack, 0.5f, -0.0876975f},
};

TEST(Ease, CurvesAtChosenPoints) {
  // The null pointer is never read; its type alone selects the name table for the enum.
  for (const auto& p : kPoints)
    EXPECT_NEAR(tween::Evaluate(p.ease, p.t), p.expected, 1e-5f)
        << StillshotEnumNames(static_cast<Ease*>(nullptr))[static_cast<int>(p.ease)] << " at " << p.t;
}

TEST(Ease, EveryCurveRunsFromExactlyZeroToExactlyOneAndClampsOutside) {
  const auto& names = StillshotEnumNames(static_cast<Ease*>(nullptr));
  // The loop is driven by the name table, so a new curve is covered as soon as it has a name.
  // Equality is exact on purpose: a tween that ends at 0.9999 would stop short of its target.
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(tween::Evaluate(e, 0.f), 0.f) << names[i];
    EXPECT_EQ(tween::Evaluate(e, 1.f), 1.f) << names[i];
    EXPECT_EQ(tween::Evaluate(e, -2.f), 0.f) << names[i];
    EXPECT_EQ(tween::Evaluate(e, 3.f), 1.f) << names[i];
  }
}

TEST(Ease, OutBackOvershootsByAboutATenthBeforeSettling) {
  float peak = 0;
  // The peak lies near t = 0.58, where the curve reaches about 1.10. Steps of 0.001 come close
  // enough to it for the tolerance.
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, tween::Evaluate(Ease::OutBack, i / 1000.f));
  EXPECT_NEAR(peak, 1.1f, 0.005f);
}

// Content files name eases and loop types; the name table must follow the
// enum's order or authored values turn into other curves.
TEST(Ease, AuthoredNamesMatchTheValues) {
  const auto& eases = StillshotEnumNames(static_cast<Ease*>(nullptr));
  // Adding or removing an ease changes this count, so the enum cannot grow without someone looking
  // at the name table.
  ASSERT_EQ(eases.size(), 9u);
  EXPECT_EQ(eases[static_cast<int>(Ease::Linear)], "Linear");
  EXPECT_EQ(eases[static_cast<int>(Ease::OutQuad)], "OutQuad");
  EXPECT_EQ(eases[static_cast<int>(Ease::InOutSine)], "InOutSine");
  EXPECT_EQ(eases[static_cast<int>(Ease::OutBack)], "OutBack");
  const auto& loops = StillshotEnumNames(static_cast<LoopType*>(nullptr));
  EXPECT_EQ(loops[static_cast<int>(LoopType::Restart)], "Restart");
  EXPECT_EQ(loops[static_cast<int>(LoopType::Yoyo)], "Yoyo");
  EXPECT_EQ(loops[static_cast<int>(LoopType::Incremental)], "Incremental");
}

}  // namespace
