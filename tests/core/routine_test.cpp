/*
 * Drives a coroutine by hand through frameClock and Step: time counts toward a wait only in frames
 * after the one that began it, so 0.03 + 0.03 passes 0.05.
 */
#include "core/routine.h"

#include <gtest/gtest.h>

namespace {
Routine Counter(int& steps, float wait) {
  ++steps;
  co_await Seconds{wait};
  ++steps;
}
}  // namespace

TEST(Routine, FirstStepRunsAtOnceAndFrameOfSuspensionDoesNotCount) {
  int steps = 0;
  Routine::frameClock = 10;
  Routine r = Counter(steps, 0.05f);
  EXPECT_EQ(steps, 1);
  r.Step(1.f, 1.f);  // same frame: the wait has not begun to run
  EXPECT_EQ(steps, 1);
  Routine::frameClock = 11;
  r.Step(0.03f, 0.03f);
  EXPECT_EQ(steps, 1);
  Routine::frameClock = 12;
  r.Step(0.03f, 0.03f);
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(r.Done());
}
