// Gun recoil: a tenth of a second of real time whatever the time scale, a
// tilt in the pivot's own frame, and rest values restored after any overlap.
#include "combat/combat_fixture.h"
#include "combat/gun_recoil.h"
#include "control/hand_direction.h"

namespace {

class RecoilTest : public CombatTest {
 protected:
  RecoilTest() {
    pivot = Make("Pivot");
    pivot->SetLocalEulerAngles({0, 30, 0});
    Node* handNode = Make("Hand");
    hand = handNode->AddComponent<HandDirection>();
    hand->distance = 0.4f;
    recoil = pivot->AddComponent<GunRecoil>();
    recoil->gunPivot = SceneNode(pivot);
    recoil->handDirection = Ref<HandDirection>(hand);
    // Peaks at 1 halfway, back to 0 at the end.
    recoil->recoilAngleCurve.AddKey(0, 0);
    recoil->recoilAngleCurve.AddKey(0.5f, 1);
    recoil->recoilAngleCurve.AddKey(1, 0);
    recoil->recoilPositionCurve = AnimationCurve::Constant(0.5f);
    rest = pivot->LocalRotation();
    Step();  // the rest pose is taken before the first frame
  }

  /// Frames until the kick is over, at most `limit`.
  int FramesUntilDone(int limit = 100) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (!recoil->IsRecoiling()) return i;
    }
    return -1;
  }

  Node* pivot = nullptr;
  HandDirection* hand = nullptr;
  GunRecoil* recoil = nullptr;
  Quat rest;
};

TEST_F(RecoilTest, LastsATenthOfARealSecondInSlowMotion) {
  time().timeScale = 0.05f;
  recoil->ApplyRecoil();
  EXPECT_GT(math::Angle(pivot->LocalRotation(), rest), 0.5f) << "the first kick is in the frame of the shot";
  int frames = FramesUntilDone();
  // Six frames of 1/60 s reach t = 1, one more wait, then the snap-back.
  EXPECT_GE(frames, 6);
  EXPECT_LE(frames, 7);
  EXPECT_LT(math::Angle(pivot->LocalRotation(), rest), 1e-3f);
  EXPECT_EQ(hand->distance, 0.4f);
}

TEST_F(RecoilTest, TiltsTheFullAngleAboutThePivotsOwnXAtTheCurvePeak) {
  recoil->ApplyRecoil();  // t = 1/6 of the default 0.1 s
  Step(2);                // t = 1/2, the peak
  Quat kick = glm::inverse(rest) * pivot->LocalRotation();
  EXPECT_NEAR(math::Angle(kick, math::FromEuler({10, 0, 0})), 0.f, 0.05f);
  EXPECT_NEAR(math::Angle(pivot->LocalRotation(), rest), 10.f, 0.05f);
}

TEST_F(RecoilTest, FlatCurvesLeaveTheGunStillButTheKickStillEnds) {
  recoil->recoilAngleCurve = AnimationCurve::Constant(0);
  recoil->recoilPositionCurve = AnimationCurve::Constant(0);
  recoil->ApplyRecoil();
  EXPECT_LT(math::Angle(pivot->LocalRotation(), rest), 1e-3f);
  EXPECT_EQ(hand->distance, 0.4f);
  EXPECT_LE(FramesUntilDone(), 7);
}

TEST_F(RecoilTest, OverlappingShotsRestartTheTiltKeepTheHandAndEndAtRest) {
  recoil->ApplyRecoil();
  Step(3);  // 0.05 s later
  float pushed = hand->distance;
  EXPECT_GT(pushed, 0.4f + 0.2f);
  recoil->ApplyRecoil();
  EXPECT_GT(hand->distance, pushed) << "the hand keeps adding from where it was";
  float startOver = 10.f * recoil->recoilAngleCurve.Evaluate(1.f / 6);
  EXPECT_NEAR(math::Angle(pivot->LocalRotation(), rest), startOver, 0.05f) << "the tilt starts over at t = 1/6";
  int frames = FramesUntilDone();
  EXPECT_GE(frames, 6);
  EXPECT_LT(math::Angle(pivot->LocalRotation(), rest), 1e-3f);
  EXPECT_EQ(hand->distance, 0.4f);
}

}  // namespace
