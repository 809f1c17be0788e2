// The bot's finger against the game's walking stick: steering touches walk
// and never fire, taps fire once and leave the pointer where the shot reads
// it, and a tap on a button clicks it.
#include <cmath>

#include "app/autoplay_finger.h"
#include "autoplay_fixture.h"
#include "platform/ui/ui_system.h"

namespace {

class FingerTest : public AutoplayTest {
 protected:
  FingerTest() {
    stick = MakeStick();
    stick->OnFired += [this] { ++fired; };
    input().AddSource([this](Input& in) {
      finger.Frame(in);
      lowest = std::max(lowest, in.PointerHeld() ? in.PointerPosition().y : 0.f);
    });
  }
  void Walk(Vec2 axes, int frames) {
    for (int i = 0; i < frames; ++i) {
      finger.Steer(axes);
      Step();
      if (input().PointerHeld()) highest = std::max(highest, input().PointerPosition().y);
    }
  }
  void Lift() {
    finger.Lift();
    Step(3);
  }

  AutoplayFinger finger;
  MovementController* stick = nullptr;
  int fired = 0;
  float highest = 0, lowest = 0;
};

TEST_F(FingerTest, SteeringWalksAlongTheAxesAndItsReleaseNeverFires) {
  struct Case {
    Vec2 axes;
  };
  for (Case c : {Case{{0, 1}}, Case{{1, 0}}, Case{{-0.6f, -0.8f}}, Case{{0.3f, 0.4f}}, Case{{2, 0}}}) {
    SCOPED_TRACE(testing::Message() << "axes " << c.axes.x << ", " << c.axes.y);
    Walk(c.axes, 6);
    float len = std::hypot(c.axes.x, c.axes.y);
    Vec2 expected = len > 1 ? c.axes / len : c.axes;
    EXPECT_TRUE(stick->UseJoystick());
    EXPECT_NEAR(stick->Horizontal(), expected.x, 0.02f);
    EXPECT_NEAR(stick->Vertical(), expected.y, 0.02f);
    Lift();
    EXPECT_FALSE(stick->UseJoystick());
    EXPECT_EQ(stick->Vertical(), 0.f);
  }
  EXPECT_EQ(fired, 0) << "a walking touch fired a shot";
  EXPECT_LT(highest, MovementController::kWalkZoneTop) << "the thumb left the walking zone";
}

TEST_F(FingerTest, AStillStickHoldsWithoutWalkingAndFiresNothing) {
  // Longer than the hold time: a touch that never moved would turn into a
  // steering one here anyway; this one has moved, within the dead zone.
  Walk({0, 0}, 50);
  EXPECT_TRUE(stick->UseJoystick());
  EXPECT_EQ(stick->Horizontal(), 0.f);
  EXPECT_EQ(stick->Vertical(), 0.f);
  Lift();
  EXPECT_EQ(fired, 0);
}

TEST_F(FingerTest, ATapFiresOnceAndLeavesThePointerWhereTheShotReadsIt) {
  const Vec2 at(700, 1300);
  finger.Tap(at);
  Step();  // press
  EXPECT_TRUE(input().PointerPressed());
  EXPECT_EQ(fired, 0);
  Step();  // release
  EXPECT_TRUE(input().PointerReleased());
  EXPECT_EQ(fired, 1);
  // The shot aims two frames after the release, at the pointer of that frame.
  for (int i = 0; i < 3; ++i) {
    finger.Steer({0, 1});  // wishes wait while the tap settles
    Step();
    EXPECT_FALSE(input().PointerHeld());
    EXPECT_EQ(input().PointerPosition(), at);
  }
  EXPECT_EQ(finger.Taps(), 1);
  Step(AutoplayFinger::kTapSettle);
  EXPECT_FALSE(finger.Busy());
  EXPECT_EQ(fired, 1);
}

TEST_F(FingerTest, ATapWhileWalkingLetsTheStickGoFirst) {
  Walk({0, 1}, 5);
  const Vec2 at(400, 1100);
  finger.Tap(at);
  Step();  // the stick's release
  EXPECT_TRUE(input().PointerReleased());
  EXPECT_EQ(fired, 0);
  Step();  // the tap's press, on the point
  EXPECT_TRUE(input().PointerPressed());
  EXPECT_EQ(input().PointerPosition(), at);
  Step();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(finger.Taps(), 1);
}

TEST_F(FingerTest, ATapOnAButtonClicksIt) {
  int clicks = 0;
  MakeButton("playButton", {540, 1000}, &clicks);
  Step();
  auto centre = UiCentreOf(engine(), "playButton");
  ASSERT_TRUE(centre);
  finger.Tap(*centre);
  Step(3);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
