// The frame-rate cap of windowed runs, on a clock of the test's own: the
// frame's work, the swap and the limiter's sleeps all move it, nothing waits.
#include "platform/window/frame_limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class FrameCap : public ::testing::Test {
 protected:
  double now = 0, slept = 0;
  FrameLimiter limiter{[this] { return now; },
                       [this](double s) {
                         ASSERT_GT(s, 0);
                         now += s;
                         slept += s;
                       }};
  std::vector<double> frameEnds;

  /// One frame: `work` seconds of work (and swap), then the limiter.
  void Frame(double work, int target, bool vsyncPaces = false) {
    now += work;
    limiter.EndFrame(target, vsyncPaces);
    frameEnds.push_back(now);
  }
  void Frames(int n, double work, int target, bool vsyncPaces = false) {
    for (int i = 0; i < n; ++i) Frame(work, target, vsyncPaces);
  }
  /// Frames per second over the last `n` frames.
  double Rate(int n) const {
    auto k = frameEnds.size();
    return (n - 1) / (frameEnds[k - 1] - frameEnds[k - n]);
  }
};

TEST_F(FrameCap, FastFramesAreHeldToTheTargetRate) {
  struct Case {
    int target;
    double work;
  } cases[] = {{60, 0.002}, {30, 0.010}, {120, 0.001}, {60, 0.016}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target << " fps, " << c.work * 1000 << " ms of work");
    frameEnds.clear();
    Frames(2 * c.target, c.work, c.target);
    EXPECT_NEAR(Rate(c.target), c.target, c.target * 0.01);
    EXPECT_TRUE(limiter.Sleeping());
  }
}

TEST_F(FrameCap, NoTargetOrSlowFramesAreNeverSlowedFurther) {
  Frames(100, 0.002, -1);
  EXPECT_EQ(slept, 0) << "-1: as fast as the display allows";
  EXPECT_FALSE(limiter.Sleeping());
  Frames(100, 0.025, 60);
  EXPECT_NEAR(slept, 0, 1e-9) << "a frame slower than the target is not made slower";
}

TEST_F(FrameCap, AfterAStallFramesDoNotRushToCatchUp) {
  Frames(30, 0.002, 60);
  Frame(0.5, 60);  // a half-second hitch
  const std::size_t after = frameEnds.size();
  Frames(30, 0.002, 60);
  for (std::size_t i = after + 1; i < frameEnds.size(); ++i)
    EXPECT_GE(frameEnds[i] - frameEnds[i - 1], 1.0 / 60 - 1e-9) << "frame " << i;
}

TEST_F(FrameCap, AVsyncThatHoldsTheRateIsLeftToPaceAndOneThatDoesNotIsReplaced) {
  // The swap waits for the next 60 Hz refresh: the limiter never sleeps.
  auto vsyncFrame = [&](double work) {
    now += work;
    now = std::ceil(now * 60 - 1e-9) / 60;
    limiter.EndFrame(60, true);
    frameEnds.push_back(now);
  };
  for (int i = 0; i < 120; ++i) vsyncFrame(0.004);
  EXPECT_EQ(slept, 0);
  EXPECT_FALSE(limiter.VsyncDistrusted());
  EXPECT_NEAR(Rate(60), 60, 0.6);

  // A driver that claims vsync but does not wait (a virtual display).
  Frames(FrameLimiter::kVsyncCheckFrames + 5, 0.002, 60, true);
  EXPECT_TRUE(limiter.VsyncDistrusted());
  EXPECT_TRUE(limiter.Sleeping());
  Frames(120, 0.002, 60, true);
  EXPECT_NEAR(Rate(60), 60, 0.6);
}

}  // namespace
