// Slow motion: how time and the screen ease between standing still and moving.
#include "control/time_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "control/control_fixture.h"
#include "flow/level_properties.h"

namespace {

class TimeControlTest : public ControlTest {
 protected:
  void SetUp() override { rig = MakeTimeControl(); }

  float Scale() { return time().timeScale; }
  /// Frames until the time scale is within 0.01 of `target`, at most `limit`;
  /// every frame's physics step must go with its time scale.
  int FramesToReach(float target, int limit, float* firstFrame = nullptr) {
    for (int n = 1; n <= limit; ++n) {
      Step();
      EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.02f * Scale()) << "frame " << n;
      if (n == 1 && firstFrame) *firstFrame = Scale();
      if (std::abs(Scale() - target) < 0.01f) return n;
    }
    return -1;
  }
  void ExpectScreen(float fov, float effects, float frameScale, const char* what) {
    EXPECT_NEAR(rig.cam->fieldOfView, fov, 0.01f) << what;
    EXPECT_NEAR(rig.volume->profile.vignette.intensity, effects, 1e-3f) << what;
    EXPECT_NEAR(rig.volume->profile.chromaticAberration.intensity, effects, 1e-3f) << what;
    EXPECT_NEAR(rig.frame->color.a, effects, 1e-3f) << what;
    EXPECT_NEAR(rig.frame->node()->LocalScale().x, frameScale, 1e-3f) << what;
    EXPECT_FLOAT_EQ(rig.frame->color.r, 1.f) << "the overlay keeps its authored hue: " << what;
    EXPECT_FLOAT_EQ(rig.frame->color.g, 0.5f) << what;
  }
  SlowMotionRig rig;
};

TEST_F(TimeControlTest, StandingStillSlowsDownSlowlyAndMovingSpeedsUpFast) {
  rig.time->SetMovementState(false);
  float first = 0;
  EXPECT_EQ(FramesToReach(0.05f, 1000, &first), 136) << "game time eases the slow-down";
  EXPECT_NEAR(first, 0.7625f, 1e-4f);
  Step(1500);
  EXPECT_NEAR(Scale(), 0.05f, 1e-4f);
  ExpectScreen(46, 0.3f, 1.73f, "standing still");

  rig.time->SetMovementState(true);
  EXPECT_EQ(FramesToReach(1.f, 1000, &first), 30) << "and the return to speed is quick";
  EXPECT_NEAR(first, 0.0619f, 1e-4f);
  Step(600);
  EXPECT_NEAR(Scale(), 1.f, 1e-4f);
  ExpectScreen(50, 0, 2, "moving");
}

TEST_F(TimeControlTest, AShotRunsAtFullSpeedForItsWindowWithTheScreenFrozen) {
  rig.time->SetMovementState(false);
  Step(200);
  ASSERT_LT(Scale(), 0.1f);
  float vignette = rig.volume->profile.vignette.intensity;
  float fov = rig.cam->fieldOfView;

  // Frames of 2 ms: two calls 10 ms apart. The first window would end 15 ms
  // after the first call, 5 ms after the second; it is cut, and the window
  // runs 15 ms from the second.
  constexpr float kMs2 = 0.002f;
  rig.time->FireAction();
  EXPECT_EQ(Scale(), 1.f) << "full speed at once";
  EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.02f);
  Step(5, kMs2);
  EXPECT_EQ(Scale(), 1.f);
  rig.time->FireAction();
  Step(7, kMs2);  // 14 ms after the second call
  EXPECT_EQ(Scale(), 1.f) << "the first window was killed with the second call";
  EXPECT_FLOAT_EQ(rig.volume->profile.vignette.intensity, vignette) << "effects frozen in the window";
  EXPECT_FLOAT_EQ(rig.cam->fieldOfView, fov);
  Step(1, kMs2);  // 16 ms: the window ends in this frame's delayed calls
  EXPECT_EQ(Scale(), 1.f);
  Step(1, kMs2);
  EXPECT_LT(Scale(), 1.f) << "then it eases back toward slow motion";
  EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.02f * Scale());
}

TEST_F(TimeControlTest, AtSixtyFramesTheShotWindowIsAboutOneFrame) {
  rig.time->SetMovementState(false);
  Step(300);
  rig.time->FireAction();
  Step();  // counts 1/60 s of full speed: the window ends
  EXPECT_EQ(Scale(), 1.f);
  Step();
  EXPECT_NEAR(Scale(), 0.7625f, 1e-4f) << "the ease starts over from full speed";
}

TEST_F(TimeControlTest, ALevelWithoutSlowMotionFreezesEverything) {
  rig.volume->profile.vignette.intensity = 0.1f;
  rig.cam->fieldOfView = 48;
  rig.frame->color.a = 0.2f;
  rig.time->timeSlowable = false;
  rig.time->SetMovementState(false);
  Step(200);
  EXPECT_EQ(Scale(), 1.f);
  EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.02f);
  EXPECT_FLOAT_EQ(rig.volume->profile.vignette.intensity, 0.1f) << "effects keep their authored values";
  EXPECT_FLOAT_EQ(rig.cam->fieldOfView, 48);
  EXPECT_FLOAT_EQ(rig.frame->color.a, 0.2f);

  // Switched on mid-level while standing still (the clock pickup): the ease
  // starts that very frame.
  rig.time->timeSlowable = true;
  Step();
  EXPECT_NEAR(Scale(), 0.7625f, 1e-4f);

  // Switched off again halfway down: the values freeze where they are.
  Step(20);
  rig.time->timeSlowable = false;
  float scale = Scale(), fov = rig.cam->fieldOfView;
  Step(100);
  EXPECT_EQ(Scale(), scale);
  EXPECT_EQ(rig.cam->fieldOfView, fov);

  // A shot still forces full speed, which then stays.
  rig.time->FireAction();
  Step(100);
  EXPECT_EQ(Scale(), 1.f);
  EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.02f);
}

TEST_F(TimeControlTest, TheLevelSaysWhetherItSlowsDown) {
  for (bool slowable : {false, true}) {
    SCOPED_TRACE(slowable ? "a level with slow motion" : "a level without");
    engine().NewEmptyScene();
    ResetServices();
    time().timeScale = 1;
    rig = MakeTimeControl();
    Make("Level")->AddComponent<LevelProperties>()->isSlowable = slowable;
    rig.time->SetMovementState(false);
    Step(60);
    EXPECT_EQ(rig.time->timeSlowable, slowable);
    EXPECT_EQ(Scale() < 0.5f, slowable);
  }
}

TEST_F(TimeControlTest, DisablingTurnsTheEffectsOffAndLeavesTime) {
  rig.time->SetMovementState(false);
  Step(100);
  float scale = Scale();
  rig.time->SetEnabled(false);
  const Vignette& v = rig.volume->profile.vignette;
  EXPECT_EQ(v.intensity, 0.f);
  EXPECT_EQ(rig.volume->profile.chromaticAberration.intensity, 0.f);
  EXPECT_EQ(v.color, Rgba(0, 0.25f, 1, 1));
  EXPECT_EQ(Scale(), scale);

  rig.time->ResetTimeSettings();
  EXPECT_EQ(Scale(), 1.f);
  EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.02f);
}

TEST_F(TimeControlTest, AProfileWithoutTheEffectsStillEasesTime) {
  rig.volume->profile.vignette.active = false;
  rig.volume->profile.chromaticAberration.active = false;
  rig.time->SetMovementState(false);
  Step(10);
  EXPECT_EQ(rig.time->vignette(), nullptr);
  EXPECT_EQ(rig.volume->profile.vignette.intensity, 0.f);
  EXPECT_LT(Scale(), 0.5f);
}

}  // namespace

TEST_F(TimeControlTest, TheFocusBonusQuickensOnlyTheSlowDownAndNeverPassesTheFloor) {
  // The same stop with and without a bonus on the ease rate: frames until
  // the time scale is within 0.01 of the slow scale, then back to speed.
  struct Case {
    float bonus;
    float slowScale;
    int slowDown;  // -1: just faster than without a bonus
  };
  int plain = 0;
  for (Case c : {Case{0, 0.05f, 136}, Case{15, 0.05f, -1}, Case{1e6f, 0.05f, -1}, Case{1e6f, 0.001f, -1}}) {
    SCOPED_TRACE(testing::Message() << "bonus " << c.bonus << ", authored slow scale " << c.slowScale);
    rig.time->SetMovementState(true);
    Step(600);
    rig.time->slowEaseBonus = c.bonus;
    rig.time->slowTimeScale = c.slowScale;
    rig.time->SetMovementState(false);
    float lowest = 1;
    int reached = -1;
    for (int n = 1; n <= 1000 && reached < 0; ++n) {
      Step();
      lowest = std::min(lowest, Scale());
      EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.02f * Scale());
      if (Scale() - TimeManager::kLowestTimeScale < 0.01f) reached = n;
    }
    Step(300);
    lowest = std::min(lowest, Scale());
    EXPECT_GE(lowest, TimeManager::kLowestTimeScale) << "the physics step stays at a millisecond or more";
    if (c.slowDown > 0) {
      plain = reached;
      EXPECT_EQ(reached, c.slowDown);
    } else {
      EXPECT_GT(reached, 0);
      EXPECT_LT(reached, plain);
    }
    rig.time->SetMovementState(true);
    EXPECT_EQ(FramesToReach(1.f, 1000), 30) << "the return to speed is as quick as ever";
  }
}
