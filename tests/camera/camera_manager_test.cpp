// Named cameras: which one is current, its shake and its field of view.
#include "camera/camera_manager.h"

#include <gtest/gtest.h>

#include "control/control_fixture.h"
#include "platform/tween/tweens.h"
#include "platform/vcam/camera_blender.h"

namespace {

// Builds a camera manager over a few named virtual cameras and checks which one counts as current,
// what a switch does to the others, and how zoom and shake follow scaled game time. Each test
// calls Build first, which fills mgr, cams and blender and steps one frame. An index into cams
// matches the order of the names passed.
class CameraManagerTest : public ControlTest {
 protected:
  /// Cameras named by `names`, in list order, all active, and a blender.
  void Build(std::initializer_list<const char*> names) {
    mgr = Make("CameraManager")->AddComponent<CameraManager>();
    for (const char* name : names) {
      auto* cam = Make(name)->AddComponent<VirtualCamera>();
      cam->fieldOfView = 50;
      cams.push_back(cam);
      mgr->cameras.push_back({name, Ref<VirtualCamera>(cam)});
    }
    blender = Make("Main Camera")->AddComponent<CameraBlender>();
    mgr->brain = Ref<CameraBlender>(blender);
    Step();
  }
  CameraManager* mgr = nullptr;
  std::vector<VirtualCamera*> cams;
  CameraBlender* blender = nullptr;
};

TEST_F(CameraManagerTest, TheFirstFpsEntryIsCurrentAndNothingIsSwitchedAtStart) {
  Build({"Intro", "FPS", "FPS"});
  EXPECT_EQ(mgr->CurrentCam(), cams[1]);
  for (auto* c : cams) EXPECT_TRUE(c->node()->ActiveSelf()) << "which cameras are active is authored";
}

TEST_F(CameraManagerTest, WithoutAnFpsEntryThereIsNoCurrentCamera) {
  Build({"fps", "Intro"});  // names compare case-sensitively
  EXPECT_EQ(mgr->CurrentCam(), nullptr);
  mgr->ChangeFOV(46, 15);
  mgr->Shake(3, 0.5f);
  Step(60);
  EXPECT_EQ(cams[0]->fieldOfView, 50.f) << "nothing to act on";
}

TEST_F(CameraManagerTest, SwitchLeavesOnlyTheNamedCameraActive) {
  Build({"FPS", "Death", "Intro"});
  mgr->Switch("Death", 0.5f);
  EXPECT_FALSE(cams[0]->node()->ActiveSelf());
  EXPECT_TRUE(cams[1]->node()->ActiveSelf());
  EXPECT_FALSE(cams[2]->node()->ActiveSelf());
  EXPECT_FLOAT_EQ(blender->defaultBlend, 0.5f);
  EXPECT_EQ(mgr->CurrentCam(), cams[1]);

  // An unknown name still turns every camera off, and the current camera becomes null instead of
  // staying on Death.
  mgr->Switch("Nobody", 1);
  for (auto* c : cams) EXPECT_FALSE(c->node()->ActiveSelf());
  EXPECT_EQ(mgr->CurrentCam(), nullptr);
}

TEST_F(CameraManagerTest, ChangeFovIsARatePerSecondOfGameTime) {
  Build({"FPS"});
  struct Case {
    const char* what;
    float frame;
    float timeScale;
    float fov;
  } cases[] = {
      {"a millisecond moves 1.5 % of the way", 0.001f, 1, 50 - 4 * 0.015f},
      {"a fifteenth of a second jumps", 1.f / 15, 1, 46},
      {"longer still jumps, never past", 0.1f, 1, 46},
      {"twenty milliseconds at a twentieth are one game millisecond", 0.02f, 0.05f, 50 - 4 * 0.015f},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    cams[0]->fieldOfView = 50;
    time().timeScale = c.timeScale;
    // The frame has to run after the time scale is set, because ChangeFOV works from the latest
    // frame's delta.
    Step(1, c.frame);
    mgr->ChangeFOV(46, 15);
    EXPECT_NEAR(cams[0]->fieldOfView, c.fov, 1e-4f);
  }
}

TEST_F(CameraManagerTest, AShakeFadesOutInGameTime) {
  Build({"FPS"});
  float& gain = cams[0]->noise.amplitudeGain;
  mgr->Shake(3, 0.5f);
  Step();
  EXPECT_GT(gain, 2.f);
  EXPECT_LT(gain, 3.f);
  Step(14);  // a quarter of a second
  EXPECT_GT(gain, 0.f);
  EXPECT_LT(gain, 2.f);
  Step(15);
  EXPECT_EQ(gain, 0.f) << "done in half a second";
  Step(30);
  EXPECT_EQ(gain, 0.f) << "and stays still";

  // In slow motion the same shake lasts twenty times as long.
  time().timeScale = 0.05f;
  // Half a second of real time is 0.025 s of game time here, a twentieth of the shake, so most of
  // the gain is left.
  mgr->Shake(3, 0.5f);
  Simulate(0.5f);
  EXPECT_GT(gain, 2.5f);
}

}  // namespace
