/*
 * Checks how a real camera takes its pose and field of view from virtual cameras, and how it
 * blends when the chosen one changes. A test places virtual cameras, switches nodes or components
 * on and off, steps frames and compares the real camera with the virtual camera's node. The switch
 * is noticed during a step, so setup that must count as the first camera is stepped before
 * anything changes. The noise tests reuse the same setup with a single virtual camera, so that a
 * difference from its node is shake and not a blend.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/vcam/camera_blender.h"
#include "platform/vcam/vcam_system.h"
#include "platform/vcam/virtual_camera.h"
#include "support/scene_test.h"

namespace {

/// A real camera with a blender, and virtual cameras placed in the scene.
class BlenderTest : public SceneTest {
 protected:
  BlenderTest() {
    Node* real = Make("Main Camera");
    real->tag = "MainCamera";
    camera = real->AddComponent<Camera>();
    blender = real->AddComponent<CameraBlender>();
    // Set here so that the times in the tests hold whatever the component's own default is: two
    // simulations of 0.25 s make one whole blend.
    blender->defaultBlend = 0.5f;
  }

  // The camera is live as soon as it is made. A test that wants it to come in later must
  // deactivate its node before the first step.
  VirtualCamera* Virtual(const std::string& name, Vec3 at, Vec3 euler, float fov, int priority = 10) {
    Node* n = Make(name);
    n->SetPosition(at);
    n->SetEulerAngles(euler);
    auto* v = n->AddComponent<VirtualCamera>();
    v->fieldOfView = fov;
    v->priority = priority;
    return v;
  }

  Node* Real() { return camera->node(); }
  // Shake moves the real camera and leaves the virtual camera's node alone, so this angle also
  // measures the shake.
  float AngleTo(const VirtualCamera* v) { return math::Angle(Real()->Rotation(), v->node()->Rotation()); }
  float DistanceTo(const VirtualCamera* v) { return math::Distance(Real()->Position(), v->node()->Position()); }

  // Plain pointers to components owned by the scene node; the fixture never deletes them.
  Camera* camera;
  CameraBlender* blender;
};

TEST_F(BlenderTest, FirstLiveCameraIsTakenAtOnce) {
  VirtualCamera* fps = Virtual("FPS", {0, 1.6f, 0}, {0, 0, 0}, 50);
  Step();
  EXPECT_EQ(blender->ActiveCamera(), fps);
  EXPECT_FALSE(blender->IsBlending());
  EXPECT_LT(DistanceTo(fps), 1e-5f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50.f);
}

TEST_F(BlenderTest, ReachesTheNewCameraAfterTheBlendTimeAndIsBetweenOnTheWay) {
  VirtualCamera* fps = Virtual("FPS", {0, 1.6f, 0}, {0, 0, 0}, 50);
  VirtualCamera* top = Virtual("Top", {0, 10, -4}, {60, 90, 0}, 70);
  // Without this the later and equally ranked Top would win the first step, and there would be no
  // switch to watch.
  top->node()->SetActive(false);
  Step();

  fps->node()->SetActive(false);
  top->node()->SetActive(true);
  Step();  // the switch is seen: the blend starts where the real camera was
  // The active camera is the target from the first frame of the blend, even though the picture has
  // not moved yet.
  EXPECT_EQ(blender->ActiveCamera(), top);
  EXPECT_TRUE(blender->IsBlending());
  EXPECT_LT(math::Distance(Real()->Position(), Vec3(0, 1.6f, 0)), 1e-4f);

  Simulate(0.25f);
  float travelled = math::Distance(Real()->Position(), Vec3(0, 1.6f, 0));
  float total = math::Distance(Vec3(0, 1.6f, 0), Vec3(0, 10, -4));
  // Half the time has passed. The bounds are wide, 30 to 70 percent of the way and 55 to 65 around
  // the midpoint of 50 and 70, so the test does not fix the shape of the easing.
  EXPECT_GT(travelled, 0.3f * total);
  EXPECT_LT(travelled, 0.7f * total);
  EXPECT_GT(camera->fieldOfView, 55.f);
  EXPECT_LT(camera->fieldOfView, 65.f);
  EXPECT_GT(AngleTo(top), 5.f);

  Simulate(0.25f);
  EXPECT_FALSE(blender->IsBlending());
  EXPECT_LT(DistanceTo(top), 1e-4f);
  EXPECT_LT(AngleTo(top), 0.05f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 70.f);
}

TEST_F(BlenderTest, BlendRunsOnRealTimeInSlowMotion) {
  VirtualCamera* a = Virtual("A", {0, 0, 0}, {0, 0, 0}, 50);
  VirtualCamera* b = Virtual("B", {5, 0, 0}, {0, 0, 0}, 50);
  b->node()->SetActive(false);
  Step();
  // On scaled time the 0.5 s below would count as 0.025 s, a twentieth of the blend, and the
  // camera would still be close to A.
  engine().time().timeScale = 0.05f;
  a->node()->SetActive(false);
  b->node()->SetActive(true);
  Step();
  Simulate(0.5f);
  EXPECT_LT(DistanceTo(b), 1e-4f);
}

TEST_F(BlenderTest, ZeroBlendTimeCuts) {
  VirtualCamera* a = Virtual("A", {0, 0, 0}, {0, 0, 0}, 50);
  VirtualCamera* b = Virtual("B", {5, 0, 0}, {0, 45, 0}, 40);
  b->node()->SetActive(false);
  Step();
  // Read when the switch is seen, so it has to be set before the step. Position, rotation and lens
  // then all change in that one frame.
  blender->defaultBlend = 0;
  a->node()->SetActive(false);
  b->node()->SetActive(true);
  Step();
  EXPECT_FALSE(blender->IsBlending());
  EXPECT_LT(DistanceTo(b), 1e-5f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.f);
}

TEST_F(BlenderTest, HighestPriorityWinsAndTheLatestEnabledBreaksATie) {
  VirtualCamera* low = Virtual("Low", {0, 0, 0}, {0, 0, 0}, 50, 5);
  VirtualCamera* high = Virtual("High", {1, 0, 0}, {0, 0, 0}, 50, 20);
  Step();
  EXPECT_EQ(blender->ActiveCamera(), high);

  VirtualCamera* peer = Virtual("Peer", {2, 0, 0}, {0, 0, 0}, 50, 20);
  Step();
  EXPECT_EQ(blender->ActiveCamera(), peer);
  // Switching off and on again makes High the latest enabled, so it takes the tie back from Peer.
  // The order of creation does not decide.
  high->node()->SetActive(false);
  high->node()->SetActive(true);
  Step();
  EXPECT_EQ(blender->ActiveCamera(), high);

  // Two ways to retire a camera, by component and by node. Both must take it out of the choice,
  // which leaves the one with priority 5.
  high->SetEnabled(false);
  peer->node()->SetActive(false);
  Step();
  EXPECT_EQ(blender->ActiveCamera(), low);
}

TEST_F(BlenderTest, FollowsTheNewCameraWhileItMovesDuringTheBlend) {
  VirtualCamera* a = Virtual("A", {0, 0, 0}, {0, 0, 0}, 50);
  VirtualCamera* b = Virtual("B", {4, 0, 0}, {0, 0, 0}, 50);
  b->node()->SetActive(false);
  Step();
  a->node()->SetActive(false);
  b->node()->SetActive(true);
  // The frames must outlast the blend. B ends at z 3.9, so a blend towards the place it had at the
  // switch would finish 3.9 away from it.
  for (int i = 0; i < 40; ++i) {
    b->node()->SetPosition({4, 0, 0.1f * static_cast<float>(i)});
    Step();
  }
  EXPECT_LT(DistanceTo(b), 1e-4f);
}

TEST_F(BlenderTest, WithNoLiveCameraTheRealCameraStaysPut) {
  VirtualCamera* a = Virtual("A", {3, 2, 1}, {0, 30, 0}, 50);
  Step();
  a->node()->SetActive(false);
  Step(5);
  EXPECT_EQ(blender->ActiveCamera(), nullptr);
  EXPECT_LT(math::Distance(Real()->Position(), Vec3(3, 2, 1)), 1e-5f);
}

TEST_F(BlenderTest, LensFieldOfViewChangesReachTheRealCamera) {
  VirtualCamera* fps = Virtual("FPS", {0, 1.6f, 0}, {0, 0, 0}, 50);
  Step();
  // No switch happens here, so the lens has to be copied each frame and not only when a camera
  // becomes active.
  fps->fieldOfView = 46;
  Step();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 46.f);
  EXPECT_EQ(VirtualCameraSystem::Get().Find("FPS"), fps);
  // The lookup by name minds upper and lower case and gives null when nothing matches.
  EXPECT_EQ(VirtualCameraSystem::Get().Find("fps"), nullptr);
}

class NoiseTest : public BlenderTest {};

TEST_F(NoiseTest, ZeroGainLeavesTheCameraExactlyOnItsNode) {
  VirtualCamera* fps = Virtual("FPS", {0, 1.6f, 0}, {5, 10, 0}, 50);
  Step(30);
  EXPECT_LT(DistanceTo(fps), 1e-6f);
  EXPECT_LT(AngleTo(fps), 1e-3f);
}

TEST_F(NoiseTest, GainShakesTheViewInProportionAndStopsWhenItReturnsToZero) {
  VirtualCamera* fps = Virtual("FPS", {0, 1.6f, 0}, {0, 0, 0}, 50);
  // Returns the largest angle seen over 120 frames, as a single frame may catch the shake near
  // zero. The gain stays set after the call.
  auto maxAngle = [&](float gain) {
    fps->noise.amplitudeGain = gain;
    float worst = 0;
    for (int i = 0; i < 120; ++i) {
      Step();
      worst = std::max(worst, AngleTo(fps));
    }
    return worst;
  };
  float one = maxAngle(1), three = maxAngle(3);
  EXPECT_GT(one, 0.3f);
  EXPECT_LT(one, 4.f);
  // Three times the gain should give about three times the angle. The limit is 2 because the two
  // runs sample different stretches of the noise and their peaks need not match.
  EXPECT_GT(three, 2.f * one);
  // The maximum includes the first frame after the change, so the shake has to end at once and not
  // fade out.
  EXPECT_LT(maxAngle(0), 1e-3f);
}

TEST_F(NoiseTest, ShakeFollowsScaledTime) {
  VirtualCamera* fps = Virtual("FPS", {0, 1.6f, 0}, {0, 0, 0}, 50);
  fps->noise.amplitudeGain = 2;
  Step();
  engine().time().timeScale = 0;
  Quat before = Real()->Rotation();
  Step(10);
  // With time stopped the shake holds its current offset; it does not swing back to the node's own
  // rotation.
  EXPECT_LT(math::Angle(before, Real()->Rotation()), 1e-4f);
  engine().time().timeScale = 1;
  Step(10);
  EXPECT_GT(math::Angle(before, Real()->Rotation()), 1e-3f);
}

}  // namespace
