// The aim rig turns its bones toward a target by its weight, from whatever
// pose the animator gave them, without adding up over frames.
#include "platform/anim/aim_rig.h"

#include "rig_fixture.h"

namespace animtest {
namespace {

class AimRigTest : public RigTest {
 protected:
  void SetUp() override {
    BuildHumanoid();
    target_ = Make("AimTarget");
    target_->SetPosition({1, 1.6f, 5});
    rig_ = model_->AddComponent<AimRig>();
    rig_->target = SceneNode(target_);
    // The chest turns a third of the way, the arm (hanging along -Y) fully.
    rig_->bones = {{SceneNode(Find("Spine")), {0, 0, 1}, 0.3f}, {SceneNode(Find("RightArm")), {0, -1, 0}, 1}};
  }

  /// Degrees between the arm's length and the line to the target.
  float ArmOff() {
    Node* arm = Find("RightArm");
    return math::Angle(arm->Rotation() * Vec3(0, -1, 0), target_->Position() - arm->Position());
  }

  Node* target_ = nullptr;
  AimRig* rig_ = nullptr;
};

TEST_F(AimRigTest, WeightZeroLeavesTheArmsAlone) {
  rig_->weight = 0;
  Quat arm = Find("RightArm")->LocalRotation(), chest = Find("Spine")->LocalRotation();
  Step(10);
  EXPECT_EQ(Find("RightArm")->LocalRotation(), arm);
  EXPECT_EQ(Find("Spine")->LocalRotation(), chest);
}

TEST_F(AimRigTest, WeightOneAimsTheArmAtTheTargetAndHoldsIt) {
  float before = ArmOff();
  ASSERT_GT(before, 60.f);
  rig_->weight = 1;
  Step();
  EXPECT_LT(ArmOff(), 0.5f);
  Quat aimed = Find("RightArm")->LocalRotation();
  Step(30);
  EXPECT_LT(math::Angle(Find("RightArm")->LocalRotation(), aimed), 0.1f) << "the aim crept";
  // The chest took its share too.
  EXPECT_GT(Swing("Spine"), 1.f);

  target_->SetPosition({-3, 0.5f, 2});
  Step();
  EXPECT_LT(ArmOff(), 0.5f);
}

TEST_F(AimRigTest, PartWeightsTurnPartWayAndZeroRestoresThePose) {
  Quat rest = Find("RightArm")->LocalRotation();
  float full = ArmOff();
  rig_->weight = 0.5f;
  Step(5);
  EXPECT_GT(ArmOff(), full * 0.3f);
  EXPECT_LT(ArmOff(), full * 0.7f);
  rig_->weight = 0;
  Step();
  EXPECT_LT(math::Angle(Find("RightArm")->LocalRotation(), rest), 0.1f);
}

TEST_F(AimRigTest, AimsFromTheAnimatedPoseEveryFrame) {
  auto* anim = model_->AddComponent<Animator>();
  anim->SetFloat("speed", 1);
  rig_->weight = 1;
  float worst = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    worst = std::max(worst, ArmOff());
  }
  EXPECT_LT(worst, 0.5f);
  // With the rig dropped the run swings the arm again.
  rig_->weight = 0;
  float widest = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    widest = std::max(widest, ArmOff());
  }
  EXPECT_GT(widest, 30.f);
}

}  // namespace
}  // namespace animtest
