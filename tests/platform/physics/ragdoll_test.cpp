/*
 * Drops and swings a short chain of jointed limbs and checks that the joints hold it together and
 * keep it within its limits. The chain is built kinematic with trigger colliders, then switched to
 * simulated bodies, after which each test steps the scene and tracks the widest gap seen at a
 * joint over the run. Those tests run once per time setting, so run lengths are counted in scaled
 * seconds where the limbs must settle. A separate two-body scene checks twist limits alone,
 * without gravity.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace {

// SlowMotion shrinks both values twentyfold (0.02 * 0.05 = 0.001), so the ratio of fixed step to
// scaled frame is the same in both cases.
struct StepCase {
  const char* name;
  float fixedDeltaTime;
  float timeScale;
};

/// Three limbs in a row along X, each the child of the one before, hanging
/// from one another by character joints at their inner ends: as an enemy
/// template holds them, with kinematic bodies and trigger colliders.
class Ragdoll : public PhysicsTest, public ::testing::WithParamInterface<StepCase> {
 protected:
  static constexpr float kLimb = 0.6f;

  void SetUp() override {
    Floor();
    Node* parent = nullptr;
    for (int i = 0; i < 3; ++i) {
      Node* n = Make("Limb" + std::to_string(i), parent);
      if (parent)
        n->SetLocalPosition({kLimb, 0, 0});
      else
        n->SetPosition({0, 2, 0});
      auto* c = n->AddComponent<CapsuleCollider>();
      c->SetDirection(0);
      c->SetRadius(0.1f);
      c->SetHeight(kLimb);
      c->SetTrigger(true);
      auto* b = n->AddComponent<RigidBody>();
      b->SetKinematic(true);
      if (parent) {
        auto* j = n->AddComponent<CharacterJoint>();
        j->SetAnchor({-kLimb / 2, 0, 0});
        // The new body is not in the list yet, so back() is still the parent limb's body.
        j->SetConnectedBody(bodies_.back());
        joints_.push_back(j);
      }
      limbs_.push_back(n);
      bodies_.push_back(b);
      parent = n;
    }
  }

  /// Largest gap between a joint's two halves, in world units.
  float WorstGap() {
    float worst = 0;
    for (std::size_t i = 0; i < joints_.size(); ++i) {
      Vec3 child = limbs_[i + 1]->TransformPoint({-kLimb / 2, 0, 0});
      Vec3 parent = limbs_[i]->TransformPoint({kLimb / 2, 0, 0});
      worst = std::max(worst, math::Distance(child, parent));
    }
    return worst;
  }

  // Turns the posed chain into a falling one; the colliders must turn solid too for the limbs to
  // come to rest on the floor.
  void Die() {
    for (auto* j : joints_) j->SetEnableProjection(true);
    for (auto* b : bodies_) b->SetKinematic(false);
    for (auto* n : limbs_) n->GetComponent<CapsuleCollider>()->SetTrigger(false);
  }

  // Ordered from the root outward; joints_ is one shorter, as the root has none.
  std::vector<Node*> limbs_;
  std::vector<RigidBody*> bodies_;
  std::vector<CharacterJoint*> joints_;
};

TEST_P(Ragdoll, HoldsItsPoseWhileKinematicAndFallsOnceDynamic) {
  engine().time().fixedDeltaTime = GetParam().fixedDeltaTime;
  engine().time().timeScale = GetParam().timeScale;
  const float scaledFrame = kFrame * GetParam().timeScale;
  // Frames needed to cover one scaled second, rounded to nearest: twenty times as many in
  // SlowMotion.
  const int framesPerSecond = static_cast<int>(1.f / scaledFrame + 0.5f);

  Step(framesPerSecond / 2);
  for (Node* n : limbs_) EXPECT_NEAR(n->Position().y, 2.f, 1e-5f) << "kinematic limbs hold";
  // Kinematic limbs follow their animated nodes.
  limbs_[0]->SetPosition({0, 2.5f, 0});
  Step();
  auto hit = world().RayCast({kLimb * 2, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node.get(), limbs_[2]);
  // The node is at 2.5 and the capsule's radius is 0.1, so its top is at 2.6.
  EXPECT_NEAR(hit->point.y, 2.6f, 1e-3f);

  Die();
  float worst = 0;
  for (int i = 0; i < framesPerSecond * 2; ++i) {
    Step();
    // Sampled after each step, since a gap that opens during the fall may have closed by the end.
    worst = std::max(worst, WorstGap());
  }
  for (Node* n : limbs_) {
    ASSERT_TRUE(std::isfinite(n->Position().y));
    EXPECT_LT(n->Position().y, 0.4f) << n->name << " lies on the floor";
    EXPECT_GT(n->Position().y, 0.f) << n->name << " not through it";
  }
  EXPECT_LT(worst, 0.05f) << "the joints hold the limbs together";
  for (RigidBody* b : bodies_) EXPECT_LT(math::Length(b->velocity()), 1.f) << "settled, not shaking";
}

TEST_P(Ragdoll, LimbsHangFromAKinematicOneWithinTheirSwingLimits) {
  engine().time().fixedDeltaTime = GetParam().fixedDeltaTime;
  engine().time().timeScale = GetParam().timeScale;
  const int framesPerSecond = static_cast<int>(1.f / (kFrame * GetParam().timeScale) + 0.5f);
  Die();
  bodies_[0]->SetKinematic(true);  // the first limb stays where its node is
  float worst = 0;
  for (int i = 0; i < framesPerSecond * 3; ++i) {
    Step();
    worst = std::max(worst, WorstGap());
  }
  EXPECT_NEAR(limbs_[0]->Position().y, 2.f, 1e-5f);
  EXPECT_LT(worst, 0.05f);
  // Free limbs would drop to the floor; jointed ones droop by the swing limit
  // (40 degrees) at each joint and no further.
  auto droop = [&](int i) { return math::Angle(limbs_[i]->Right(), limbs_[i - 1]->Right()); };
  EXPECT_GT(droop(1), 30.f);
  EXPECT_LT(droop(1), 46.f);
  EXPECT_LT(droop(2), 46.f);
  // With both joints at 40 degrees the last limb points 80 degrees down, its centre near 2 - 0.6
  // sin 40 - 0.3 sin 80 = 1.32.
  EXPECT_GT(limbs_[2]->Position().y, 0.8f);
  EXPECT_LT(limbs_[2]->Position().y, 1.7f);
}

TEST_P(Ragdoll, ProjectionKeepsAYankedLimbOnItsSocket) {
  engine().time().fixedDeltaTime = GetParam().fixedDeltaTime;
  engine().time().timeScale = GetParam().timeScale;
  Die();
  bodies_[0]->SetKinematic(true);
  Step();
  // A blow far stronger than the joints can absorb in one step.
  bodies_[2]->SetVelocity({0, 0, 300});
  float worst = 0;
  for (int i = 0; i < 10; ++i) {
    Step();
    worst = std::max(worst, WorstGap());
  }
  EXPECT_LT(worst, joints_[0]->projectionDistance() * 2 + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Steps, Ragdoll,
                         ::testing::Values(StepCase{"Normal", 0.02f, 1.f}, StepCase{"SlowMotion", 0.001f, 0.05f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using Joint = PhysicsTest;

TEST_F(Joint, TwistStaysWithinAnUnevenRange) {
  Node* upper = Make("Upper");
  upper->SetPosition({0, 2, 0});
  upper->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
  auto* anchorBody = upper->AddComponent<RigidBody>();
  anchorBody->SetKinematic(true);
  Node* lower = Make("Lower", upper);
  lower->SetLocalPosition({0.5f, 0, 0});
  lower->AddComponent<BoxCollider>()->SetSize({0.6f, 0.1f, 0.3f});
  auto* body = lower->AddComponent<RigidBody>();
  body->SetUseGravity(false);
  body->SetDrag(0, 0.5f);
  auto* joint = lower->AddComponent<CharacterJoint>();
  joint->SetAnchor({-0.3f, 0, 0});
  joint->SetConnectedBody(anchorBody);
  // The uneven range exposes a flipped sign, which would stop the limb at -50 and 10 instead.
  joint->SetLimits(-10, 50, 40, 40);
  // Twist of the lower limb about its length, relative to the upper one.
  auto twist = [&] {
    Quat q = lower->LocalRotation();
    // For a pure turn about X, x and w are the sine and cosine of half the angle: at 50 degrees,
    // atan2(0.423, 0.906) gives 25, doubled to 50.
    return 2 * std::atan2(q.x, q.w) * math::kRad2Deg;
  };
  // The pose is not reset between passes, so the second spin starts from wherever the first left
  // the limb.
  for (float spin : {4.f, -4.f}) {
    body->SetAngularVelocity({spin, 0, 0});
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 120; ++i) {
      Step();
      lo = std::min(lo, twist());
      hi = std::max(hi, twist());
    }
    if (spin > 0) {
      EXPECT_NEAR(hi, 50.f, 4.f) << "turned up to the high limit";
    } else {
      EXPECT_NEAR(lo, -10.f, 4.f) << "and down to the low one";
    }
  }
}

}  // namespace
