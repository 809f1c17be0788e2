/*
 * Checks that reseeding replays the same hundred floats exactly, that Range stays within its two
 * ends, and that the sphere samplers respect the unit radius within rounding.
 */
#include "platform/engine/random.h"

#include <gtest/gtest.h>

TEST(Random, SameSeedSameSequenceAndValuesInRange) {
  Random::Seed(42);
  std::vector<float> a;
  for (int i = 0; i < 100; ++i) a.push_back(Random::Range(-2.f, 3.f));
  Random::Seed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(-2.f, 3.f), a[i]);
  for (float v : a) {
    EXPECT_GE(v, -2.f);
    EXPECT_LE(v, 3.f);
  }
  for (int i = 0; i < 200; ++i) {
    EXPECT_NEAR(glm::length(Random::OnUnitSphere()), 1.f, 1e-4f);
    EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.f + 1e-5f);
  }
}
