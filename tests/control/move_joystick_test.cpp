// Walking under the stick, and what it tells time control and the camera.
#include "control/move_joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "control/control_fixture.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace {

class LocomotionTest : public ControlTest {
 protected:
  /// A floor whose top is y = 0, the main camera, the "FPS" camera, the HUD
  /// stick, the player standing at the origin (or at `at`), and time control.
  void Build(bool floor = true, Vec3 at = Vec3(0)) {
    if (floor) {
      Node* f = Make("Floor");
      f->SetPosition({0, -0.5f, 0});
      f->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    }
    mainCamera = Make("Main Camera");
    mainCamera->tag = "MainCamera";
    mainCamera->AddComponent<Camera>();
    stick = MakeJoystick();
    Node* p = Make("Player");
    p->SetPosition(at);
    cc = p->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    animator = p->AddComponent<Animator>();
    walker = p->AddComponent<MoveJoystick>();
    walker->joystick = Ref<MovementController>(stick);
    game = StartPlay();
    // After the player, so that time control reads this frame's movement.
    rig = MakeTimeControl();
    fps = rig.cam;
    Step(5);  // land
  }

  /// Holds the stick at (h, v) of full tilt: a press, then a drag.
  void PushStick(float h, float v) {
    Press({540, 300});
    Drag(Vec2(540, 300) + Vec2(h, v) * 150.f);
  }
  float Speed() { return math::Length(cc->velocity()); }
  float Roll() { return fps->node()->LocalEulerAngles().z; }
  float Scale() { return time().timeScale; }

  Node* mainCamera = nullptr;
  MovementController* stick = nullptr;
  CharacterController* cc = nullptr;
  Animator* animator = nullptr;
  MoveJoystick* walker = nullptr;
  GameManager* game = nullptr;
  SlowMotionRig rig{};
  VirtualCamera* fps = nullptr;
};

TEST_F(LocomotionTest, StandingStillSlowsTimeAndWalkingInSlowMotionStillReadsMoving) {
  Build();
  Step(600);
  ASSERT_NEAR(Scale(), 0.05f, 1e-3f) << "the stick at rest: the move is gravity into the floor";
  EXPECT_EQ(Speed(), 0.f);

  PushStick(0, 1);
  // At a twentieth of the speed each frame's step is a twentieth as long,
  // so the velocity is still full walking speed.
  EXPECT_NEAR(Speed(), 5.f, 0.05f);
  EXPECT_LT(Scale(), 0.1f);
  int frames = 0;
  while (Scale() < 0.99f && frames < 100) {
    Step();
    ++frames;
    ASSERT_NEAR(Speed(), 5.f, 0.05f) << "frame " << frames;
  }
  EXPECT_LE(frames, 30) << "back to full speed within half a second";

  Release();
  Step(30);
  EXPECT_LT(Scale(), 0.5f) << "stopping slows time again";
}

TEST_F(LocomotionTest, AFallCountsAsMoving) {
  struct Case {
    const char* what;
    bool floor;
    bool slow;
  } cases[] = {{"standing on the floor", true, true}, {"falling through the air", false, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine().NewEmptyScene();
    ResetServices();
    Build(c.floor, Vec3(0, 50, 0) * (c.floor ? 0.f : 1.f));
    Step(60);
    EXPECT_EQ(Scale() < 0.5f, c.slow);
    if (!c.floor) {
      EXPECT_LT(cc->velocity().y, -9.f) << "the velocity includes the fall";
    }
    time().timeScale = 1;
    time().fixedDeltaTime = 0.02f;
  }
}

TEST_F(LocomotionTest, OutsidePlayNothingWalksAndTimeRunsNormally) {
  Build();
  Step(100);
  ASSERT_LT(Scale(), 0.2f);
  game->gameStatus = GameManager::GameStatus::MENU;
  animator->SetFloat("speed", 0.7f);
  Vec3 before = cc->node()->Position();
  PushStick(0, 1);
  Step(120);
  EXPECT_EQ(cc->node()->Position(), before) << "no movement outside play";
  EXPECT_EQ(animator->GetFloat("speed"), 0.f) << "the walk blend is forced to rest";
  EXPECT_NEAR(Scale(), 1.f, 1e-3f) << "time control is told moving";
}

TEST_F(LocomotionTest, WalkingFollowsTheMainCamerasView) {
  struct Case {
    const char* what;
    Vec3 cameraEuler;
    Vec2 stickAxes;
    Vec3 velocity;
  } cases[] = {
      {"stick up walks away from the camera", {0, 0, 0}, {0, 1}, {0, 0, 5}},
      {"camera turned right: stick up walks along +X", {0, 90, 0}, {0, 1}, {5, 0, 0}},
      {"camera turned right: stick right walks along -Z", {0, 90, 0}, {1, 0}, {0, 0, -5}},
      // Not renormalised: the pitch's vertical share goes into the floor.
      {"camera looking 30 degrees down walks slower", {30, 0, 0}, {0, 1}, {0, 0, 5 * 0.8660254f}},
  };
  Build();
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    mainCamera->SetEulerAngles(c.cameraEuler);
    PushStick(c.stickAxes.x, c.stickAxes.y);
    Step(3);
    Vec3 v = cc->velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 0.02f);
    EXPECT_NEAR(v.y, c.velocity.y, 0.02f);
    EXPECT_NEAR(v.z, c.velocity.z, 0.02f);
    EXPECT_NEAR(walker->CurrentSpeed(), math::Length(c.velocity), 0.02f);
    Release();
  }
}

TEST_F(LocomotionTest, TheWalkBlendFollowsTheMeasuredSpeed) {
  struct Case {
    const char* what;
    float minSpeed, maxSpeed;
    float tilt;
    float blend;
  } cases[] = {
      {"full stick: the run", 0, 5, 1, 1},
      {"half stick: half the run", 0, 5, 0.5f, 0.5f},
      {"faster than the range: capped at 1", 0, 2, 1, 1},
      {"an empty range decays to 0 while walking", 3, 3, 1, 0},
  };
  Build();
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    walker->minSpeed = c.minSpeed;
    walker->maxSpeed = c.maxSpeed;
    animator->SetFloat("speed", 0.4f);
    PushStick(0, c.tilt);
    Step(120);  // 2 s at full speed: the blend has settled
    EXPECT_NEAR(animator->GetFloat("speed"), c.blend, 0.01f);
    EXPECT_GE(walker->CurrentSpeed(), c.minSpeed);
    EXPECT_LE(walker->CurrentSpeed(), c.maxSpeed);
    Release();
  }
}

TEST_F(LocomotionTest, TheCameraRollsTheShortWayThrough360) {
  Build();
  Press({540, 300});
  fps->node()->SetLocalEulerAngles({0, 0, 350});
  walker->targetAngle = 1.6f;
  Drag({390, 300});  // one frame pushed fully left
  // Target 1.6 + 0.4 = 2: d = 12 degrees forward, a twentieth of it per frame.
  EXPECT_NEAR(walker->targetAngle, 2.f, 1e-3f);
  EXPECT_NEAR(Roll(), 350.6f, 0.01f);
  float unwrapped = 350.6f;
  for (int i = 0; i < 240; ++i) {
    float before = Roll();
    Step();
    float step = std::remainder(Roll() - before, 360.f);
    ASSERT_GE(step, -1e-3f) << "never back through 180, frame " << i;
    unwrapped += step;
  }
  EXPECT_NEAR(walker->targetAngle, 3.f, 1e-4f) << "left pushes toward +3 and stops there";
  EXPECT_NEAR(unwrapped, 363.f, 0.01f);
}

TEST_F(LocomotionTest, TheRollTargetStaysWhenTheStickCentres) {
  Build();
  PushStick(1, 0);
  Step(120);
  EXPECT_NEAR(walker->targetAngle, -3.f, 1e-4f) << "right pushes toward -3";
  EXPECT_NEAR(std::remainder(Roll(), 360.f), -3.f, 0.01f);
  Release();
  Step(120);
  EXPECT_NEAR(std::remainder(Roll(), 360.f), 0.f, 0.01f) << "centred, the camera levels";
  EXPECT_NEAR(walker->targetAngle, -3.f, 1e-4f) << "but the target is kept";
  PushStick(-1, 0);
  EXPECT_NEAR(walker->targetAngle, -2.6f, 1e-3f) << "the next push continues from it";
}

TEST_F(LocomotionTest, TheRollKeepsItsPaceInSlowMotion) {
  Build();
  std::vector<float> perFrame;
  for (float scale : {1.f, 0.05f}) {
    fps->node()->SetLocalEulerAngles({0, 0, 0});
    walker->targetAngle = 0;
    PushStick(1, 0);  // pushed on the second of these frames
    // Only this test writes the scale here: time control is kept out of it.
    rig.time->SetEnabled(false);
    time().timeScale = scale;
    float before = std::remainder(Roll(), 360.f);
    Step();
    perFrame.push_back(std::remainder(Roll(), 360.f) - before);
    Release();
  }
  EXPECT_LT(perFrame[0], 0.f);
  EXPECT_NEAR(perFrame[1], perFrame[0], 1e-4f);
}

}  // namespace
