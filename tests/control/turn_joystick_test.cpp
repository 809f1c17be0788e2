// Facing the stick's direction at a capped turning speed.
#include "control/turn_joystick.h"

#include <gtest/gtest.h>

#include "control/control_fixture.h"

namespace {

class TurnJoystickTest : public ControlTest {
 protected:
  void SetUp() override {
    MakeJoystick();
    body = Make("Body");
    turner = body->AddComponent<TurnJoystick>();
    Step();
  }
  /// Asks for a turn after each of `frames` frames; returns the frames until
  /// the body faces `dir` (0 when it never does).
  int FramesToFace(Vec3 dir, int frames) {
    for (int i = 1; i <= frames; ++i) {
      Step();
      turner->Turn();
      if (glm::dot(body->Forward(), dir) > 1 - 1e-6f) return i;
    }
    return 0;
  }
  Node* body = nullptr;
  TurnJoystick* turner = nullptr;
};

TEST_F(TurnJoystickTest, AHalfTurnTakesElevenFramesAtFullSpeed) {
  Press({540, 300});
  Drag({540, 150});  // stick straight down: face -Z
  turner->Turn();
  EXPECT_EQ(turner->Direction(), Vec3(0, 0, -1));
  // 1000 degrees a second is 16.7 a frame: 180 needs 10.8 frames.
  EXPECT_EQ(FramesToFace({0, 0, -1}, 30), 10) << "plus the turn already made";
}

TEST_F(TurnJoystickTest, InSlowMotionTheTurnIsTwentyTimesSlower) {
  time().timeScale = 0.05f;
  Press({540, 300});
  Drag({690, 300});  // right: face +X, a quarter turn
  turner->Turn();
  float perFrame = math::Angle(Quat(1, 0, 0, 0), body->Rotation());
  EXPECT_NEAR(perFrame, 1000.f / 60 / 20, 1e-2f);
}

TEST_F(TurnJoystickTest, ACentredStickLeavesTheRotationAlone) {
  body->SetEulerAngles({0, 30, 0});
  Quat before = body->Rotation();
  turner->SetDirection({1, 0, 0});
  turner->Turn();
  EXPECT_EQ(turner->Direction(), Vec3(0));
  EXPECT_EQ(body->Rotation(), before);
}

}  // namespace
