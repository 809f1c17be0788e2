// The one-thumb decision: which touches steer and which fire.
#include "control/movement_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "control/control_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"

namespace {

// Counts shots through OnFired, so a test can tell a touch that fired from one that steered. The
// first Step runs before any test sends a touch.
class TouchTest : public ControlTest {
 protected:
  void SetUp() override {
    stick = MakeJoystick();
    stick->OnFired += [this] { ++shots; };
    Step();
  }
  MovementController* stick = nullptr;
  int shots = 0;
};

struct TouchStep {
  // Hold is the only op that reads seconds, and hold and release ignore the position. The
  // one-frame op puts press and release into the input before a single Step.
  enum Op { kPress, kMove, kHold, kRelease, kPressAndReleaseInOneFrame } op;
  Vec2 at{0};
  // Seconds passed to Simulate, counted in real time whatever the time scale. Moves write 0 here
  // just to reach the steering field after it.
  float seconds = 0;
  bool steering = false;  // expected after this step
};

struct TouchCase {
  const char* what;
  float timeScale;
  std::vector<TouchStep> steps;
  int shots;
};

// Runs every case on one controller, so each must leave it idle for the next. Rows count up from
// the bottom of the screen, and a touch can begin to steer only below row 645, by moving or by
// being held long enough. A touch that never steered fires on release.
TEST_F(TouchTest, TapsFireAndSteeringTouchesDoNot) {
  using S = TouchStep;
  const std::vector<TouchCase> cases = {
      {"a tap in the walking zone", 1, {{S::kPress, {540, 300}}, {S::kHold, {}, 0.2f}, {S::kRelease}}, 1},
      {"a tap shorter than a frame: the press in that frame, the release in the next, and it fires",
       1,
       {{S::kPressAndReleaseInOneFrame, {540, 300}}, {S::kHold, {}, 0.1f}},
       1},
      {"press at row 700, drag down to 600: steers once below 645",
       1,
       {{S::kPress, {540, 700}}, {S::kMove, {540, 650}, 0, false}, {S::kMove, {540, 600}, 0, true}, {S::kRelease}},
       0},
      {"press at row 700 held still for 2 s: never steers",
       1,
       {{S::kPress, {540, 700}}, {S::kHold, {}, 2.f, false}, {S::kRelease}},
       1},
      {"press at row 100 held still 0.6 s of real time in slow motion: steers",
       0.05f,
       {{S::kPress, {540, 100}}, {S::kHold, {}, 0.4f, false}, {S::kHold, {}, 0.2f, true}, {S::kRelease}},
       0},
      {"a drag above row 645 moves the stick but never steers, and fires",
       1,
       {{S::kPress, {540, 1000}}, {S::kMove, {690, 1000}, 0, false}, {S::kHold, {}, 1.f, false}, {S::kRelease}},
       1},
      {"once steering, a touch steers until released, wherever it goes",
       1,
       {{S::kPress, {540, 300}},
        {S::kMove, {560, 300}, 0, true},
        {S::kMove, {560, 1500}, 0, true},
        {S::kHold, {}, 1.f, true},
        {S::kRelease}},
       0},
      {"the row is the finger's now, not the press's: pressed at 300, up to 1000 before steering",
       1,
       {{S::kPress, {540, 300}}, {S::kMove, {540, 1000}, 0, false}, {S::kHold, {}, 1.f, false}, {S::kRelease}},
       1},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Shows which clock a hold uses. At 0.05 the slow-motion case holds for 0.6 s of real time but
    // only 0.03 s of game time, and still has to steer, while 0.2 s at full speed in the first
    // case does not.
    time().timeScale = c.timeScale;
    shots = 0;
    EXPECT_FALSE(stick->UseJoystick()) << "no touch is steering between touches";
    EXPECT_FALSE(ring->ActiveSelf()) << "the ring is hidden between touches";
    for (const auto& s : c.steps) {
      switch (s.op) {
        case TouchStep::kPress:
          Press(s.at);
          break;
        case TouchStep::kMove:
          Drag(s.at);
          break;
        case TouchStep::kHold:
          Simulate(s.seconds);
          break;
        case TouchStep::kRelease:
          Release();
          break;
        case TouchStep::kPressAndReleaseInOneFrame:
          // Goes straight to the input so that no frame runs between the two events. The hold that
          // follows in the case gives the release a later frame to arrive in.
          input().Press(s.at);
          input().Release();
          Step();
          break;
      }
      // The state after a release is checked once below the loop, together with the shot count.
      if (s.op == TouchStep::kRelease) continue;
      // The loop takes steps by reference, so subtracting the vector's start gives the step's
      // index, counted from 0.
      EXPECT_EQ(stick->UseJoystick(), s.steering) << "after step " << (&s - c.steps.data());
      EXPECT_EQ(ring->ActiveSelf(), s.steering) << "the ring shows exactly while steering";
    }
    EXPECT_EQ(shots, c.shots);
    EXPECT_FALSE(stick->UseJoystick());
    EXPECT_FALSE(ring->ActiveSelf());
    time().timeScale = 1;
    Step();
  }
}

TEST_F(TouchTest, AStillHoldSteersOnTheFrameAfterItPassesHoldTime) {
  // Lies between six frames (0.1 s) and seven (0.1167 s), so rounding in the summed frame times
  // cannot move the switch to another frame.
  stick->holdTime = 0.11f;
  Press({540, 200});
  // 1/60 s per held frame: 0.11 is passed on the 7th held frame (0.1167),
  // which only adds time; the 8th switches.
  Step(7);
  EXPECT_FALSE(stick->UseJoystick());
  Step();
  EXPECT_TRUE(stick->UseJoystick());
}

TEST_F(TouchTest, TheDragAboveTheZoneStillWalks) {
  Press({540, 1000});
  Drag({690, 1000});
  // 150 pixels to the right of the press is already full deflection, even at row 1000 where the
  // touch cannot steer.
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1.f) << "axes come from the finger, not from steering";
  EXPECT_FALSE(stick->UseJoystick());
  Release();
  EXPECT_EQ(stick->Horizontal(), 0.f);
}

TEST_F(TouchTest, WithoutSubscribersAReleaseOnlyHidesTheRing) {
  // Removes the fixture's own counter too, so the release raises an event with an empty list.
  stick->OnFired.Clear();
  Press({540, 1000});
  Release();
  EXPECT_FALSE(ring->ActiveSelf());
  EXPECT_EQ(shots, 0);
}

TEST_F(TouchTest, TheRingFollowsThePropertyEveryTimeItIsSet) {
  stick->SetUseJoystick(true);
  // Hides the ring behind the controller's back while the property stays true. A setter that
  // skipped equal values would leave it hidden.
  ring->SetActive(false);
  stick->SetUseJoystick(true);
  EXPECT_TRUE(ring->ActiveSelf()) << "setting true again shows the ring again";
}

TEST_F(TouchTest, ATapOnAButtonIsForTheButtonAndFiresNothing) {
  // A 200 x 200 button at the screen's centre, and a bare picture beside it.
  Node* canvas = Make("Canvas");
  canvas->AddComponent<Canvas>();
  // Positions are offsets from the canvas centre, which is pixel (540, 960). The picture at (300,
  // 0) is therefore centred on pixel (840, 960) and spans columns 740 to 940, clear of the
  // button's 440 to 640.
  auto rect = [&](const char* name, Vec2 at) {
    Node* n = Make(name, canvas);
    auto* r = n->AddComponent<UiRect>();
    r->sizeDelta = {200, 200};
    r->SetAnchoredPosition(at);
    n->AddComponent<Image>();
    return n;
  };
  int clicks = 0;
  rect("Toggle", {0, 0})->AddComponent<Button>()->AddListener([&] { ++clicks; });
  rect("Picture", {300, 0});
  Step();
  Press({540, 960});
  Release();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(shots, 0);
  Press({840, 960});
  Release();
  EXPECT_EQ(shots, 1) << "a picture that is no button does not swallow the shot";
}

TEST_F(TouchTest, ADeactivatedControlNeitherSteersNorFires) {
  stick->node()->SetActive(false);
  // With the control active, this same tap would fire, as the first case of the table shows.
  Press({540, 300});
  Release();
  EXPECT_EQ(shots, 0);
}

}  // namespace
