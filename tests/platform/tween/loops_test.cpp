/*
 * Checks how a tween plays repeated legs: how yoyo, restart and incremental loops chain them,
 * which value the last leg ends on, and how delay and frame length fit in. The tests start a tween
 * on a fresh node through `tw()`, advance the headless engine with `Step` in frames of 1/60 s, and
 * read the node back. Frame counts stand for time, so a 0.5 s leg is 30 frames.
 */
#include "tween_fixture.h"

namespace {
using Loops = TweenTest;
}  // namespace

TEST_F(Loops, EndlessYoyoSwellsAndShrinksForEver) {
  Node* button = Make("button");
  Tween pulse = tw().ScaleTo(button, Vec3(1.2f), 1.f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  Step(60);
  EXPECT_NEAR(button->LocalScale().x, 1.2f, 1e-4f);
  Step(30);
  EXPECT_NEAR(button->LocalScale().x, 1.1f, 1e-4f) << "in-out sine is halfway at half time, on the way back too";
  Step(30);
  EXPECT_NEAR(button->LocalScale().x, 1.f, 1e-4f);
  Step(15);
  // Frame 135 is 2.25 s: two whole legs, then a quarter of the third, which grows again.
  EXPECT_NEAR(button->LocalScale().x, 1.f + 0.2f * tween::Evaluate(Ease::InOutSine, 0.25f), 1e-4f);
  Step(60 * 60 - 135);  // a minute in all: sixty legs, back at the start
  EXPECT_TRUE(pulse.IsActive());
  EXPECT_NEAR(button->LocalScale().x, 1.f, 1e-3f);
}

TEST_F(Loops, LegBoundaryInsideAFrameCarriesTheRestIntoTheNextLeg) {
  // 0.04 s legs do not fit whole 1/60 s frames: out and back once takes
  // 0.08 s, so the tween ends on frame 5 (at 0.0833 s).
  Node* icon = Make("icon");
  int completions = 0;
  tw().ScaleTo(icon, Vec3(1.2f), 0.04f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
    ++completions;
  });
  // Frames 1 and 2 are on the way out, at 1.0833 and 1.1667. Frame 3 is at 0.05 s, so 0.01 s has
  // already gone into the way back: 1.2 - 0.2 * 0.25 = 1.15. Dropping that rest at the boundary
  // would show 1.2 here.
  const float expected[] = {1.f + 0.2f * (1 / 60.f) / 0.04f, 1.f + 0.2f * (2 / 60.f) / 0.04f,
                            1.2f - 0.2f * (3 / 60.f - 0.04f) / 0.04f, 1.2f - 0.2f * (4 / 60.f - 0.04f) / 0.04f};
  for (float e : expected) {
    Step();
    EXPECT_NEAR(icon->LocalScale().x, e, 1e-4f);
  }
  EXPECT_EQ(completions, 0);
  Step();
  EXPECT_EQ(icon->LocalScale().x, 1.f);
  EXPECT_EQ(completions, 1);
}

TEST_F(Loops, RestartReplaysFromTheStartAngles) {
  Node* clock = Make("clock");
  tw().LocalEulerTo(clock, {0, 360, 0}, 1.f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  Step(15);
  EXPECT_NEAR(clock->LocalEulerAngles().y, 90.f, 0.05f);
  Step(60);
  EXPECT_NEAR(clock->LocalEulerAngles().y, 90.f, 0.05f);
  Step(60 * 20);
  EXPECT_NEAR(clock->LocalEulerAngles().y, 90.f, 0.05f);
}

namespace {
struct FiniteLoops {
  const char* name;
  int loops;
  LoopType type;
  float midY;  // y at 0.75 s: the middle of the second leg
  float endY;
};
// Legs of 0.5 s moving y from 0 toward 1.
const FiniteLoops kFinite[] = {
    {"YoyoTwiceEndsAtTheStart", 2, LoopType::Yoyo, 0.5f, 0.f},
    {"YoyoThriceEndsAtTheEnd", 3, LoopType::Yoyo, 0.5f, 1.f},
    {"RestartThriceEndsAtTheEnd", 3, LoopType::Restart, 0.5f, 1.f},
    {"IncrementalThriceAddsThreeLegs", 3, LoopType::Incremental, 1.5f, 3.f},
};
}  // namespace

TEST_F(Loops, FiniteLoopsEndOnTheirLastLegAndCompletingByHandLandsThereToo) {
  for (const auto& c : kFinite) {
    SCOPED_TRACE(c.name);
    Node* natural = Make("natural");
    Node* byHand = Make("byHand");
    int completions = 0;
    Tween t = tw().MoveYBy(natural, 1.f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completions;
    });
    Tween h = tw().MoveYBy(byHand, 1.f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Step(45);
    EXPECT_NEAR(natural->Position().y, c.midY, 1e-4f);
    h.Complete();
    EXPECT_NEAR(byHand->Position().y, c.endY, 1e-5f);
    // A run is 30 * loops frames and 45 have passed, so this stops one short of the end: for two
    // loops 14 more make 59, and the next step is the 60th.
    Step(30 * c.loops - 46);
    EXPECT_TRUE(t.IsActive());
    Step();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(natural->Position().y, c.endY, 1e-5f);
  }
}

TEST_F(Loops, DelayIsWaitedOnceNotBeforeEveryLeg) {
  Node* n = Make("n");
  // 0.5 s of delay and two 0.5 s legs make 90 frames; a delay before both legs would make it 120.
  Tween t = tw().ScaleTo(n, Vec3(2), 0.5f).SetLoops(2, LoopType::Restart).SetDelay(0.5f);
  Step(89);
  EXPECT_TRUE(t.IsActive());
  Step();
  EXPECT_FALSE(t.IsActive());
}
