/*
 * Checks the rotation helpers on ordinary angles and on input with no clear answer, such as a zero
 * direction. Most checks rotate the forward or right axis and compare the resulting vectors, which
 * also fixes the conventions: angles are in degrees and forward is the axis a look rotation aims.
 */
#include "core/math.h"

#include <gtest/gtest.h>

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
}  // namespace

TEST(Math, LookRotationAlongZeroIsIdentityNeverNaN) {
  Quat q = math::LookRotation(Vec3(0));
  EXPECT_TRUE(Finite(q));
  ExpectNear(q * math::Forward(), math::Forward());
  // Straight up, where the up hint is parallel: still a valid rotation.
  Quat up = math::LookRotation({0, 1, 0});
  EXPECT_TRUE(Finite(up));
  ExpectNear(up * math::Forward(), {0, 1, 0});
  EXPECT_EQ(math::SafeNormalize(Vec3(0)), Vec3(0));
  EXPECT_EQ(math::Angle(Vec3(0), Vec3(1, 0, 0)), 0.f);
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
  for (Vec3 d : {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(1, 2, 3), Vec3(-4, -1, 0.5f)}) {
    Quat q = math::LookRotation(d);
    ExpectNear(q * math::Forward(), glm::normalize(d));
    // A right axis with no height means the view is level.
    EXPECT_NEAR((q * math::Right()).y, 0.f, 1e-4f) << "no roll for a world-up look";
  }
}

TEST(Math, EulerRoundTripAndConventions) {
  // Yaw 90 turns forward to the right.
  ExpectNear(math::FromEuler({0, 90, 0}) * math::Forward(), math::Right());
  // Pitch 90 turns forward down (positive X looks down).
  ExpectNear(math::FromEuler({90, 0, 0}) * math::Forward(), {0, -1, 0});
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 5, 2), Vec3(0, 270, 359), Vec3(45, 180, 90)}) {
    Vec3 back = math::ToEuler(math::FromEuler(e));
    // Compares rotations instead of angles, because different Euler triples can describe the same
    // rotation.
    Quat a = math::FromEuler(e), b = math::FromEuler(back);
    EXPECT_LT(math::Angle(a, b), 0.01f) << e.x << "," << e.y << "," << e.z;
    EXPECT_GE(back.x, 0.f);
    EXPECT_LT(back.y, 360.f);
  }
  // Angles come back from 0 up to 360, so this is 350 and not -10.
  EXPECT_NEAR(math::ToEuler(math::FromEuler({0, 0, 350})).z, 350.f, 1e-3f);
}

TEST(Math, RotateTowardsSnapsWithinStep) {
  Quat a = math::FromEuler({0, 0, 0}), b = math::FromEuler({0, 180, 0});
  Quat half = math::RotateTowards(a, b, 90);
  EXPECT_NEAR(math::Angle(a, half), 90.f, 0.1f);
  // The target is 5 degrees away and the step allows 10, so the target itself is returned, without
  // overshoot.
  EXPECT_EQ(math::RotateTowards(a, math::FromEuler({0, 5, 0}), 10), math::FromEuler({0, 5, 0}));
}
