// The human profile's hand: where its taps land around the point it means,
// how long it takes to react and to tap again, all repeatable from a seed.
#include <gtest/gtest.h>

#include <cmath>

#include "app/autoplay_human.h"
#include "autoplay_fixture.h"

namespace {

class HumanTest : public AutoplayTest {
 protected:
  /// Share of `n` taps meant for a head `range` metres ahead that land off it
  /// (further than a head's radius from its centre, seen from the eye).
  float MissShare(HumanTouch& hand, const Camera& camera, float range, float timeScale, int n = 400) {
    Vec3 eye = camera.node()->Position();
    Vec3 head = eye + Vec3(0, 0, range);
    int misses = 0;
    for (int i = 0; i < n; ++i) {
      Vec2 tap = hand.Scatter(camera, eye, head, timeScale);
      CameraRay ray = camera.ScreenPointToRay(tap);
      // Where the tap's ray passes the head's depth.
      float t = (head.z - ray.origin.z) / ray.direction.z;
      Vec3 p = ray.origin + ray.direction * t;
      if (math::Distance(p, head) > kHeadRadius) ++misses;
    }
    return static_cast<float>(misses) / static_cast<float>(n);
  }
  static constexpr float kHeadRadius = 0.12f;
};

TEST_F(HumanTest, TapsStrayMoreAtRangeAndLessInSlowMotion) {
  Camera* camera = MakeCamera();
  Step();
  HumanTouch hand(1);
  float nearSlow = MissShare(hand, *camera, 8, 0.05f);
  float farSlow = MissShare(hand, *camera, 16, 0.05f);
  float farFull = MissShare(hand, *camera, 16, 1.f);
  EXPECT_GT(nearSlow, 0.f) << "a person misses now and then, even close and slowed";
  EXPECT_LT(nearSlow, 0.25f) << "but mostly hits a near head in slow motion";
  EXPECT_GT(farSlow, nearSlow + 0.1f) << "range widens the spread";
  EXPECT_GT(farFull, farSlow + 0.1f) << "slow motion steadies the hand";
  EXPECT_LT(farFull, 1.f);
}

TEST_F(HumanTest, ASeedPlaysTheSameHandTwice) {
  Camera* camera = MakeCamera();
  Step();
  HumanTouch a(7), b(7), c(8);
  Vec3 eye = camera->node()->Position(), head = eye + Vec3(0.3f, 0.1f, 12);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    float ra = a.Reaction(), rb = b.Reaction(), rc = c.Reaction();
    EXPECT_EQ(ra, rb);
    differs |= ra != rc;
    EXPECT_GE(ra, 0.18f);
    EXPECT_LE(ra, 0.55f);
    Vec2 ta = a.Scatter(*camera, eye, head, 0.3f), tb = b.Scatter(*camera, eye, head, 0.3f);
    EXPECT_EQ(ta.x, tb.x);
    EXPECT_EQ(ta.y, tb.y);
    EXPECT_EQ(a.TapGap(), b.TapGap());
    EXPECT_GE(a.Overshoot(), 0.f);
    b.Overshoot();
  }
  EXPECT_TRUE(differs) << "another seed, another person";
}

TEST(HumanReaction, DrawsCentreOnAboutAThirdOfASecond) {
  HumanTouch hand(3);
  double sum = 0, gaps = 0;
  for (int i = 0; i < 2000; ++i) {
    sum += hand.Reaction();
    gaps += hand.TapGap();
  }
  EXPECT_NEAR(sum / 2000, 0.30, 0.02);
  EXPECT_NEAR(gaps / 2000, 0.26, 0.02) << "about four taps a second";
}

}  // namespace
