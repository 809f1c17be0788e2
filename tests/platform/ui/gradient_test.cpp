/*
 * Checks how a gradient turns a position into a colour, between, on and outside its keys, and how
 * UTF-8 text is split into code points, broken bytes included.
 */
#include "platform/ui/gradient.h"

#include <gtest/gtest.h>

#include "platform/ui/font.h"

namespace {

TEST(GradientTest, EvaluatesBetweenKeysAndHoldsTheEnds) {
  Gradient g;
  // Authored out of order on purpose.
  g.colorKeys = {{Rgba(0, 1, 0, 1), 1}, {Rgba(1, 0, 0, 1), 0}, {Rgba(1, 1, 0, 1), 0.5f}};
  // At 0.25 the place is halfway from red at 0 to yellow at 0.5, giving (1, 0.5, 0); -3 and 7 take
  // the nearest end key.
  struct Case {
    float t;
    Rgba want;
  } cases[] = {
      {0, {1, 0, 0, 1}}, {0.25f, {1, 0.5f, 0, 1}}, {0.5f, {1, 1, 0, 1}}, {0.75f, {0.5f, 1, 0, 1}},
      {1, {0, 1, 0, 1}}, {-3, {1, 0, 0, 1}},       {7, {0, 1, 0, 1}},
  };
  for (auto& c : cases) {
    Rgba got = g.Evaluate(c.t);
    EXPECT_NEAR(got.r, c.want.r, 1e-5f) << c.t;
    EXPECT_NEAR(got.g, c.want.g, 1e-5f) << c.t;
    EXPECT_NEAR(got.b, c.want.b, 1e-5f) << c.t;
    EXPECT_NEAR(got.a, c.want.a, 1e-5f) << c.t;
  }

  g.mode = GradientMode::Fixed;
  EXPECT_EQ(g.Evaluate(0.25f), Rgba(1, 1, 0, 1)) << "the next key, no blending";

  g.mode = GradientMode::Blend;
  g.alphaKeys = {{1, 0.2f}, {0, 0.6f}};
  // A key is alpha, then time: 0.4 lies halfway between 0.2 and 0.6, so alpha is 0.5.
  EXPECT_NEAR(g.Evaluate(0.4f).a, 0.5f, 1e-5f);
  EXPECT_NEAR(g.Evaluate(0.9f).a, 0, 1e-5f);
  EXPECT_NEAR(g.Evaluate(0.1f).a, 1, 1e-5f);

  EXPECT_EQ(Gradient{}.Evaluate(0.3f), Rgba(1, 1, 1, 1)) << "no keys: white";
  Gradient one;
  one.colorKeys = {{Rgba(0.2f, 0.3f, 0.4f, 1), 0.7f}};
  EXPECT_EQ(one.Evaluate(0.1f), Rgba(0.2f, 0.3f, 0.4f, 1));
}

TEST(Utf8Test, DecodesMultiByteAndReplacesBrokenBytes) {
  EXPECT_EQ(DecodeUtf8("a\xE2\x80\x99\xC3\xA7"), (std::vector<std::uint32_t>{'a', 0x2019, 0xE7}));
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), std::vector<std::uint32_t>{0x1F600});
  // A cut-off sequence gives one replacement per byte, and after a stray byte decoding resumes at
  // the next.
  EXPECT_EQ(DecodeUtf8("x\xE2\x80"), (std::vector<std::uint32_t>{'x', 0xFFFD, 0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\x80y"), (std::vector<std::uint32_t>{0xFFFD, 'y'}));
}

}  // namespace
