// The dynamic-resolution controller fed with frame costs from simple models
// of a GPU: what scale the picture settles at, and that it stays there.
#include "platform/render/dynamic_resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

using Cost = std::function<float(float scale, int frame)>;

struct Played {
  float last = 1;
  int changes = 0;
  std::map<float, int> framesAt;  // frames spent at each scale
  float minSeen = 1, maxSeen = 0;
};

Played Play(DynamicResolution& drs, const Cost& cost, int frames) {
  Played r;
  for (int i = 0; i < frames; ++i) {
    const float s = drs.Scale();
    r.framesAt[s]++;
    r.minSeen = std::min(r.minSeen, s);
    r.maxSeen = std::max(r.maxSeen, s);
    if (drs.Report(cost(s, i))) ++r.changes;
  }
  r.last = drs.Scale();
  return r;
}

// Pixel work in proportion to the area, plus a part that does not scale,
// with a deterministic wobble of +-8% as a loaded machine gives.
Cost AreaCost(float fixedMs, float fullMs) {
  return [=](float s, int frame) {
    float wobble = 1.f + 0.08f * std::sin(static_cast<float>(frame) * 1.7f);
    return (fixedMs + fullMs * s * s) * wobble;
  };
}

float Share(const Played& r, float scale, int frames) {
  auto it = r.framesAt.find(scale);
  return it == r.framesAt.end() ? 0.f : static_cast<float>(it->second) / static_cast<float>(frames);
}

TEST(DynamicResolution, SettlesWhereTheFrameFitsAndStaysThere) {
  struct Case {
    const char* name;
    Cost cost;
    float settle;  // the scale most frames are drawn at, once settled
  } cases[] = {
      {"cheap: full size", AreaCost(2, 4), 1.f},
      {"too heavy even at the smallest size: the smallest", AreaCost(3, 80), 0.5f},
      // 2 + 16 s^2 fits 12 ms below s = 0.79: 0.75 is the step under it.
      {"in between: the largest size that fits", AreaCost(2, 16), 0.75f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicResolution drs;
    Play(drs, c.cost, 400);  // settling
    const int frames = 3000;
    Played r = Play(drs, c.cost, frames);
    EXPECT_GE(r.minSeen, 0.5f);
    EXPECT_LE(r.maxSeen, 1.f);
    // Now and then the full size is tried for a window; otherwise the
    // picture keeps its size: no flicker between neighbours.
    EXPECT_GT(Share(r, c.settle, frames), 0.95f);
    EXPECT_LE(r.changes, 8);
  }
}

TEST(DynamicResolution, FollowsTheLoadDownAndBackUp) {
  DynamicResolution drs;
  Played heavy = Play(drs, AreaCost(3, 80), 300);
  EXPECT_EQ(heavy.last, 0.5f);
  // The heavy load fell to the smallest size within a few windows.
  EXPECT_GT(Share(heavy, 0.5f, 300), 0.8f);
  Played light = Play(drs, AreaCost(1, 3), 600);
  EXPECT_EQ(light.last, 1.f);
}

TEST(DynamicResolution, SingleSlowFramesMoveNothing) {
  DynamicResolution drs;
  // A shader compiled at its first draw, a level loading: one frame in 40.
  Played r = Play(drs, [](float, int frame) { return frame % 40 == 0 ? 250.f : 5.f; }, 2000);
  EXPECT_EQ(r.changes, 0);
  EXPECT_EQ(r.last, 1.f);
}

// A device that draws the full-size picture by a cheaper road than a scaled
// one (straight onto the canvas, where a scaled picture must be copied up):
// every drop costs more, so the controller keeps the full size.
TEST(DynamicResolution, DropsThatBuyNothingAreTakenBack) {
  DynamicResolution drs;
  Cost cost = [](float s, int) { return s >= 1.f ? 13.f : 6.f + 8.f * s * s; };
  const int frames = 4000;
  Played r = Play(drs, cost, frames);
  EXPECT_EQ(r.last, 1.f);
  EXPECT_GT(Share(r, 1.f, frames), 0.9f);
}

// The other way round: a reduced scale whose area model says no climb is
// possible, while the full size is in fact cheaper. The trial finds it.
TEST(DynamicResolution, TheFullSizeIsTriedAgainAndKeptWhenCheaper) {
  DynamicResolution drs;
  // Heavy at first, so the picture drops to the smallest size...
  Play(drs, AreaCost(3, 80), 200);
  ASSERT_EQ(drs.Scale(), 0.5f);
  // ...then any reduced size costs 12.5 ms, the full size 11.
  Cost cost = [](float s, int) { return s >= 1.f ? 11.f : 12.5f; };
  Played r = Play(drs, cost, 1500);
  EXPECT_EQ(r.last, 1.f);
}

TEST(DynamicResolution, ResetStartsAtAGivenScaleWithinRange) {
  struct Case {
    float asked, got;
  } cases[] = {{0.5f, 0.5f}, {0.7f, 0.7f}, {0.72f, 0.7f}, {0.1f, 0.5f}, {3.f, 1.f}};
  for (auto c : cases) {
    DynamicResolution drs;
    drs.Reset(c.asked);
    EXPECT_FLOAT_EQ(drs.Scale(), c.got) << c.asked;
  }
  DynamicResolution drs;
  for (float bad : {-1.f, NAN, INFINITY}) EXPECT_FALSE(drs.Report(bad));
  Played r = Play(drs, [](float, int) { return NAN; }, 200);
  EXPECT_EQ(r.changes, 0);
}

}  // namespace
