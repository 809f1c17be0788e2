// The animator's parameters and its procedural humanoid: idle and run blended
// by "speed", bones found by name, and a disabled animator leaving the pose.
#include "rig_fixture.h"

namespace animtest {
namespace {

using AnimatorTest = RigTest;

TEST_F(AnimatorTest, FloatParametersByName) {
  auto* anim = Make("a")->AddComponent<Animator>();
  EXPECT_EQ(anim->GetFloat("speed"), 0);
  EXPECT_FALSE(anim->HasParameter("speed"));
  anim->SetFloat("speed", 0.4f);
  anim->SetFloat("speed", 0.6f);
  EXPECT_EQ(anim->GetFloat("speed"), 0.6f);
  EXPECT_EQ(anim->parameters.size(), 1u);
  // Authored starting values survive a clone.
  auto* copy = engine().Instantiate(anim);
  EXPECT_EQ(copy->GetFloat("speed"), 0.6f);
}

TEST_F(AnimatorTest, SpeedBlendsABreathingIdleIntoARun) {
  struct Range {
    float legMax = 0, spineMin = 1e9f, spineMax = 0;
  };
  auto run = [&](float speed) {
    Node* model = BuildHumanoid();
    auto* anim = model->AddComponent<Animator>();
    anim->SetFloat("speed", speed);
    Range r;
    for (int i = 0; i < 240; ++i) {
      Step();
      r.legMax = std::max(r.legMax, Swing("LeftUpLeg"));
      r.spineMin = std::min(r.spineMin, Swing("Spine"));
      r.spineMax = std::max(r.spineMax, Swing("Spine"));
    }
    model->SetActive(false);
    return r;
  };
  Range idle = run(0), half = run(0.5f), full = run(1);
  // Idle: legs still, the chest rising and falling a little.
  EXPECT_LT(idle.legMax, 1.f);
  EXPECT_GT(idle.spineMax - idle.spineMin, 1.f);
  EXPECT_LT(idle.spineMax, 5.f);
  // Running: the legs swing wide, and a half blend sits between.
  EXPECT_GT(full.legMax, 30.f);
  EXPECT_GT(half.legMax, idle.legMax + 10);
  EXPECT_LT(half.legMax, full.legMax - 10);
  // Values outside 0..1 are held at the ends.
  EXPECT_NEAR(run(3).legMax, full.legMax, 0.5f);
}

TEST_F(AnimatorTest, LegsSwingInOppositionWhileRunning) {
  Node* model = BuildHumanoid();
  model->AddComponent<Animator>()->SetFloat("speed", 1);
  float worst = 1;
  for (int i = 0; i < 120; ++i) {
    Step();
    // A leg's forward direction along the body's Z.
    float l = (Find("LeftUpLeg")->LocalRotation() * Vec3(0, -1, 0)).z;
    float r = (Find("RightUpLeg")->LocalRotation() * Vec3(0, -1, 0)).z;
    worst = std::min(worst, -l * r);
  }
  EXPECT_GE(worst, -1e-4f) << "both legs swung the same way at once";
}

TEST_F(AnimatorTest, ADisabledAnimatorLeavesThePoseAlone) {
  Node* model = BuildHumanoid();
  auto* anim = model->AddComponent<Animator>();
  anim->SetFloat("speed", 1);
  Step(10);
  anim->SetEnabled(false);
  // What a ragdoll would do to the limb.
  Quat fallen = math::FromEuler({70, 10, 0});
  Find("LeftUpLeg")->SetLocalRotation(fallen);
  Quat arm = Find("RightArm")->LocalRotation();
  Step(30);
  EXPECT_EQ(Find("LeftUpLeg")->LocalRotation(), fallen);
  EXPECT_EQ(Find("RightArm")->LocalRotation(), arm);

  anim->SetEnabled(true);
  Step();
  EXPECT_NE(Find("LeftUpLeg")->LocalRotation(), fallen);
}

TEST_F(AnimatorTest, MissingBonesAreSkippedAndRestPosesKept) {
  Node* model = BuildHumanoid(/*withLegs=*/false);
  // A rest pose that is not the identity: offsets apply on top of it.
  Quat rest = math::FromEuler({0, 0, 80});
  Find("LeftArm")->SetLocalRotation(rest);
  auto* anim = model->AddComponent<Animator>();
  Step(30);
  EXPECT_EQ(anim->BoneCount(), 7);
  EXPECT_LT(math::Angle(Find("LeftArm")->LocalRotation(), rest), 10.f);
}

TEST_F(AnimatorTest, ThePoseRunsOnGameTime) {
  Node* model = BuildHumanoid();
  model->AddComponent<Animator>()->SetFloat("speed", 1);
  Step(5);
  engine().time().timeScale = 0;
  Quat leg = Find("LeftUpLeg")->LocalRotation();
  Step(20);
  EXPECT_EQ(Find("LeftUpLeg")->LocalRotation(), leg);
}

}  // namespace
}  // namespace animtest
