#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace {

// A rig as the enemies are built: hips carrying a kinematic body and a
// trigger, an arm below them and a hand at the arm's end, each a trigger.
// Casts must meet each part where its node is now, however the rig walked,
// turned its joints or stretched since the last cast came near it, and never
// where a part was.
class RigCasts : public PhysicsTest {
 protected:
  RigCasts() {
    hips = Make("Hips");
    hips->SetPosition({0, 1, 0});
    hips->AddComponent<RigidBody>()->SetKinematic(true);
    Trigger<BoxCollider>(hips)->SetSize({0.3f, 0.2f, 0.2f});
    arm = Make("Arm", hips);
    arm->SetLocalPosition({0.3f, 0.2f, 0});
    auto* bone = Trigger<CapsuleCollider>(arm);
    bone->SetRadius(0.05f);
    bone->SetHeight(0.4f);
    bone->SetCenter({0, 0.25f, 0});
    hand = Make("Hand", arm);
    hand->SetLocalPosition({0, 0.5f, 0});
    Trigger<SphereCollider>(hand)->SetRadius(0.06f);
    Step();
    world().Sync();  // the rig is measured as built
  }
  template <class C>
  C* Trigger(Node* n) {
    auto* c = n->AddComponent<C>();
    c->SetTrigger(true);
    return c;
  }
  /// What a short cast through `at` along `dir` (a bullet's step) meets.
  std::string Meets(Vec3 at, Vec3 dir) {
    auto hit = world().SphereCast(at - dir * 0.3f, 0.01f, dir, 0.6f);
    return hit ? hit->node->name : "nothing";
  }
  /// The way into the hand from beyond the arm's end.
  Vec3 IntoHand() { return math::SafeNormalize(arm->Position() - hand->Position()); }
  Node *hips, *arm, *hand;
};

TEST_F(RigCasts, PartsAreMetWhereTheyAreNotWhereTheyWere) {
  Vec3 before = hand->Position();
  ASSERT_EQ(Meets(before, IntoHand()), "Hand");
  // Casts far away between the moves, as bullets elsewhere in the level ask them.
  for (int frame = 1; frame <= 40; ++frame) {
    hips->SetPosition({0.2f * frame, 1, 0.1f * frame});
    hips->SetRotation(math::FromEuler({0, 4.f * frame, 0}));
    arm->SetLocalRotation(math::FromEuler({0, 0, 3.f * frame}));
    world().SphereCast({40, 1, 40}, 0.01f, {1, 0, 0}, 5.f);
    Step();
    if (frame % 10) continue;
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(Meets(before, IntoHand()), "nothing") << "where the hand was";
    EXPECT_EQ(Meets(hand->Position(), IntoHand()), "Hand");
    EXPECT_EQ(Meets(hips->Position(), {0, 1, 0}), "Hips");
    before = hand->Position();
  }
  // A long sight line from far out meets it too.
  auto sight = world().SphereCast(hand->Position() - IntoHand() * 30.f, 0.01f, IntoHand());
  ASSERT_TRUE(sight);
  EXPECT_EQ(sight->node->name, "Hand");
}

TEST_F(RigCasts, APartMovedOutwardIsMetThere) {
  // The hand leaves the arm's end for 3 m out, farther than the rig reached
  // when it was measured; then it comes back in and the rig walks on.
  hand->SetLocalPosition({0, 3, 0});
  world().SphereCast({40, 1, 40}, 0.01f, {1, 0, 0}, 5.f);
  Step();
  EXPECT_EQ(Meets(hand->Position(), IntoHand()), "Hand");
  hand->SetLocalPosition({0, 0.5f, 0});
  hips->SetPosition({2, 1, 0});
  Step();
  EXPECT_EQ(Meets(hand->Position(), IntoHand()), "Hand");
  // Grown to three times its size from above the rig: the hand's sphere
  // reaches 0.18 out.
  Node* holder = Make("Holder");
  hips->SetParent(holder, true);
  holder->SetLocalScale({3, 3, 3});
  world().SphereCast({40, 1, 40}, 0.01f, {1, 0, 0}, 5.f);
  EXPECT_EQ(Meets(hand->Position() - IntoHand() * 0.15f, IntoHand()), "Hand");
}

// A rig's move is heard at its hips for the whole rig. Whatever comes below
// it between two syncs, moved there from elsewhere or made there, is met
// where it is, not where it was or nowhere.
TEST_F(RigCasts, WhatComesBelowAMovingRigIsMetThere) {
  Node* stray = Make("Stray");
  stray->SetPosition({10, 1, 10});
  Trigger<SphereCollider>(stray)->SetRadius(0.06f);
  Step();
  for (int frame = 1; frame <= 3; ++frame) {
    hips->SetPosition({0.5f * frame, 1, 0});
    if (frame == 2) {
      stray->SetParent(arm, false);
      stray->SetLocalPosition({0.3f, 0.25f, 0});
    }
    hips->SetRotation(math::FromEuler({0, 10.f * frame, 0}));
    // A bullet's cast before the step, and one after.
    if (frame == 2) EXPECT_EQ(Meets(stray->Position(), {0, 0, 1}), "Stray") << "before the step";
    Step();
  }
  EXPECT_EQ(Meets(stray->Position(), {0, 0, 1}), "Stray");
  EXPECT_EQ(Meets({10, 1, 10}, {0, 0, 1}), "nothing") << "where it was";
  EXPECT_EQ(Meets(hand->Position(), IntoHand()), "Hand");

  Node* patch = Make("Patch", hand);
  patch->SetLocalPosition({0.25f, 0, 0});
  hips->SetPosition({3, 1, 0});
  Trigger<SphereCollider>(patch)->SetRadius(0.05f);
  hips->SetRotation(math::FromEuler({0, 50, 0}));
  Step();
  EXPECT_EQ(Meets(patch->Position(), {0, 0, 1}), "Patch");
  EXPECT_EQ(Meets(stray->Position(), {0, 0, 1}), "Stray");
}

}  // namespace
