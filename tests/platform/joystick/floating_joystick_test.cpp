/*
 * Drives an on-screen joystick with simulated touches and checks the axes it reports, where its
 * ring and handle sit, and which touches it accepts. Each test first calls Build, which lays out
 * the zone, ring and handle, then feeds pointer events through Input and runs a frame so they take
 * effect before anything is asserted. Expected axes are the finger's offset from the press point
 * divided by the ring's 150 pixel radius, cut to length 1.
 */
#include "platform/joystick/floating_joystick.h"

#include <gtest/gtest.h>

#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "support/scene_test.h"

namespace {

// A game control built on the joystick, as the touch controller is: it
// authors the fields and extends the handlers.
struct Stick : FloatingJoystick {
  // Counted after the base handler returns. They tell a touch that never arrived from one that
  // arrived and gave no tilt, since Direction() is zero in both cases.
  int downs = 0, ups = 0;
  void Author(Node* ring, Node* knob, float range, float dead) {
    background = SceneNode(ring);
    handle = SceneNode(knob);
    handleRange = range;
    deadZone = dead;
  }
  void OnPointerDown(const PointerEvent& e) override {
    FloatingJoystick::OnPointerDown(e);
    ++downs;
  }
  void OnPointerUp(const PointerEvent& e) override {
    FloatingJoystick::OnPointerUp(e);
    ++ups;
  }
};
STILLSHOT_COMPONENT(Stick);

class JoystickTest : public SceneTest {
 protected:
  // The walking zone: the bottom 645 rows of the screen. The ring is 300
  // pixels across (radius 150) and starts in the zone's middle.
  void Build(float handleRange = 1, float deadZone = 0) {
    Node* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    area = Make("joystick", canvas);
    auto* ar = area->AddComponent<UiRect>();
    ar->anchorMin = {0, 0};
    ar->anchorMax = {1, 0};
    ar->pivot = {0.5f, 0};
    ar->sizeDelta = {0, 645};
    ring = Make("ring", area);
    ring->AddComponent<UiRect>()->sizeDelta = {300, 300};
    ring->AddComponent<Image>()->sprite = "ring";
    knob = Make("handle", ring);
    knob->AddComponent<UiRect>()->sizeDelta = {120, 120};
    knob->AddComponent<Image>()->sprite = "circle";
    stick = area->AddComponent<Stick>();
    stick->Author(ring, knob, handleRange, deadZone);
    // The fields are authored before this first frame, so the joystick never runs a frame without
    // its ring and handle.
    Step();
  }
  Input& input() { return Input::Get(); }
  Vec2 RingCentre() { return UiGeometryOf(ring)->Centre(); }
  Vec2 KnobCentre() { return UiGeometryOf(knob)->Centre(); }
  // Steps a frame itself, because an event fed to Input reaches the handlers when a frame runs;
  // Drag and Release do the same.
  void Press(Vec2 p) {
    input().Press(p);
    Step();
  }
  void Drag(Vec2 p) {
    input().Move(p);
    Step();
  }
  void Release() {
    input().Release();
    Step();
  }
  // Null until Build runs, so a test must call it before using the helpers above.
  Node* area = nullptr;
  Node* ring = nullptr;
  Node* knob = nullptr;
  Stick* stick = nullptr;
};

void ExpectNear(Vec2 got, Vec2 want, const char* what, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

TEST_F(JoystickTest, PressMovesTheRingUnderTheFingerAndDragsGiveAxes) {
  Build();
  Press({300, 200});
  ExpectNear(RingCentre(), {300, 200}, "the ring jumps to the press");
  ExpectNear(stick->Direction(), {0, 0}, "no tilt at the press point");
  EXPECT_EQ(stick->downs, 1);

  // One unbroken drag, so each row is measured from the press at (300, 200) and not from the row
  // before. Left and down is (-60, -90) / 150 = (-0.4, -0.6), short enough to stay uncut; far
  // up-right is (2, 2), scaled back to length 1.
  struct Case {
    const char* what;
    Vec2 at;
    Vec2 axes;
  } cases[] = {
      {"half a radius right", {375, 200}, {0.5f, 0}},
      {"a full radius up", {300, 350}, {0, 1}},
      {"twice the radius up: cut to 1", {300, 500}, {0, 1}},
      {"left and down", {240, 110}, {-0.4f, -0.6f}},
      {"far up-right: length 1", {600, 500}, {0.70710678f, 0.70710678f}},
      {"above the walking zone: still tracked", {300, 900}, {0, 1}},
  };
  for (auto& c : cases) {
    Drag(c.at);
    ExpectNear(stick->Direction(), c.axes, c.what);
    EXPECT_FLOAT_EQ(stick->Horizontal(), c.axes.x) << c.what;
    EXPECT_FLOAT_EQ(stick->Vertical(), c.axes.y) << c.what;
    // Looser tolerance, as this is in pixels: an axis error of 0.00001 becomes 0.0015 once
    // multiplied by 150.
    ExpectNear(KnobCentre(), Vec2(300, 200) + c.axes * 150.f, c.what, 1e-2f);
  }
  ExpectNear(RingCentre(), {300, 200}, "the ring stays while dragging");

  Release();
  ExpectNear(stick->Direction(), {0, 0}, "released");
  ExpectNear(KnobCentre(), {300, 200}, "the handle recentres");
  ExpectNear(RingCentre(), {300, 200}, "the ring stays where it was");
  EXPECT_TRUE(ring->ActiveSelf()) << "the joystick never hides its ring";
  EXPECT_EQ(stick->ups, 1);

  Press({800, 100});
  ExpectNear(RingCentre(), {800, 100}, "the next press moves it again");
}

TEST_F(JoystickTest, DeadZoneAndHandleRange) {
  Build(/*handleRange=*/0.5f, /*deadZone=*/0.2f);
  Press({500, 300});
  Drag({525, 300});  // 1/6 of a radius: inside the dead zone
  ExpectNear(stick->Direction(), {0, 0}, "inside the dead zone");
  ExpectNear(KnobCentre(), {500, 300}, "handle at rest inside the dead zone");
  // 45 / 150 = 0.3 is reported as it is; rescaling from the edge of the dead zone would give (0.3
  // - 0.2) / 0.8 = 0.125.
  Drag({500, 255});  // 0.3 radius down: outside, and not rescaled
  ExpectNear(stick->Direction(), {0, -0.3f}, "just outside the dead zone");
  Drag({800, 300});
  ExpectNear(stick->Direction(), {1, 0}, "full tilt");
  // The handle range scales the handle's travel but not the axes: 500 + 1 * 150 * 0.5 = 575.
  ExpectNear(KnobCentre(), {575, 300}, "half a radius of travel at full tilt", 1e-2f);
}

TEST_F(JoystickTest, HiddenRingStillSteersAndShowingItIsTheOwnersCall) {
  Build();
  ring->SetActive(false);  // the owner hides the ring until the touch steers
  Press({400, 400});
  Drag({400, 475});
  ExpectNear(stick->Direction(), {0, 0.5f}, "axes do not depend on the ring showing");
  EXPECT_FALSE(ring->ActiveSelf());
  Release();
  EXPECT_FALSE(ring->ActiveSelf());
  ExpectNear(stick->Direction(), {0, 0}, "released");
}

TEST_F(JoystickTest, OnlyPressesOnItsOwnAreaOrNotCoveredCount) {
  Build();
  // A button over the walking zone takes its own presses.
  Node* b = Make("button", area->Parent());
  auto* br = b->AddComponent<UiRect>();
  br->sizeDelta = {200, 200};
  br->SetAnchoredPosition({0, -760});  // centred at (540, 200)
  b->AddComponent<Image>();
  b->AddComponent<Button>();

  // This point is also inside the walking zone, so it is the button that keeps the press from the
  // stick.
  Press({540, 200});
  Drag({600, 250});
  ExpectNear(stick->Direction(), {0, 0}, "the button took the press");
  Release();
  Press({540, 1200});  // above the zone
  Drag({540, 1300});
  ExpectNear(stick->Direction(), {0, 0}, "outside its area");
  Release();
  // The zero axes above could also come from a press without tilt; the count shows that neither
  // press reached the stick.
  EXPECT_EQ(stick->downs, 0);
}

TEST_F(JoystickTest, SwitchedOffMidDragItLetsGoAndHearsNothing) {
  Build();
  Press({300, 300});
  Drag({450, 300});
  ExpectNear(stick->Direction(), {1, 0}, "tilted");
  area->SetActive(false);
  // No frame runs in between: switching off clears the axes at once.
  ExpectNear(stick->Direction(), {0, 0}, "switched off");
  // Were the drag still tracked, this point would read (0, 1).
  Drag({300, 450});
  Release();
  ExpectNear(stick->Direction(), {0, 0}, "no events while off");
  // A touch cut off this way gets no OnPointerUp, so a subclass cannot count on one to end what
  // its OnPointerDown began.
  EXPECT_EQ(stick->ups, 0);
}

}  // namespace
