#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace {

class Content : public PhysicsTest {
 protected:
  void SetUp() override { engine().SetContentRoot(STILLSHOT_TEST_DIR "/platform/physics/content"); }
};

TEST_F(Content, TemplatesCloneWithTheirPhysicsAndJointsPointInsideEachClone) {
  Floor();
  Node* arm = engine().Template("prefabs/arm.json");
  Node* a = engine().Instantiate(arm);
  Node* b = engine().Instantiate(arm, Vec3(5, 2, 0), Quat(1, 0, 0, 0));
  auto* joint = b->Find("Forearm")->GetComponent<CharacterJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody(), b->GetComponent<RigidBody>());
  EXPECT_NEAR(joint->anchor().x, -0.3f, 1e-6f);
  auto* capsule = b->GetComponent<CapsuleCollider>();
  EXPECT_TRUE(capsule->isTrigger());
  EXPECT_EQ(capsule->direction(), 0);
  EXPECT_TRUE(b->GetComponent<RigidBody>()->isKinematic());
  EXPECT_EQ(b->GetComponent<RigidBody>()->mass(), 2.f);

  // The template itself is no part of the world; each clone is.
  auto hit = world().RayCast({5.6f, 5, 0}, {0, -1, 0}, 10.f, Layers::Mask({"Enemy"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node.get(), b->Find("Forearm"));
  EXPECT_NEAR(hit->point.y, 2.1f, 1e-3f);

  // Death, as the die state does it: every body dynamic, every collider solid.
  for (auto* body : b->GetComponentsInChildren<RigidBody>()) body->SetKinematic(false);
  for (auto* c : b->GetComponentsInChildren<Collider>()) c->SetTrigger(false);
  Simulate(2.f);
  EXPECT_LT(b->Find("Forearm")->Position().y, 0.4f);
  EXPECT_NEAR(a->Find("Forearm")->Position().y, 2.f, 1e-5f) << "the other clone still stands";
  // The hand and the gun ride on the bodies above them.
  EXPECT_LT(b->Find("Forearm/Hand")->Position().y, 0.4f);
  EXPECT_LT(b->Find("Gun")->Position().y, 0.6f);
}

}  // namespace
