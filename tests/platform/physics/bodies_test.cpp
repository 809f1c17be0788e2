#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace {

class Bodies : public PhysicsTest {
 protected:
  /// A free-floating body with a small sphere, gravity off, at `at`.
  RigidBody* Floating(Vec3 at, float mass = 1) {
    Node* n = Make("Piece");
    n->SetPosition(at);
    n->AddComponent<SphereCollider>()->SetRadius(0.05f);
    auto* b = n->AddComponent<RigidBody>();
    b->SetUseGravity(false);
    b->SetMass(mass);
    return b;
  }
};

TEST_F(Bodies, DynamicBodiesFallRestAndDriveTheirNodes) {
  Floor();
  Node* crate = Make("Crate");
  crate->SetPosition({0, 3, 0});
  crate->AddComponent<BoxCollider>();
  auto* body = crate->AddComponent<RigidBody>();
  Simulate(0.5f);
  EXPECT_LT(crate->Position().y, 2.f);
  EXPECT_LT(body->velocity().y, -1.f);
  Simulate(3.f);
  EXPECT_NEAR(crate->Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(crate->Position().x, 0.f, 0.01f);
  // Queries see it where it lies.
  auto hit = world().RayCast({0, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node.get(), crate);
  EXPECT_NEAR(hit->point.y, 1.f, 0.03f);
}

TEST_F(Bodies, KinematicBodiesFollowTheirNodesAndPushDynamicOnes) {
  Floor();
  Node* pusher = Make("Pusher");
  pusher->SetPosition({-2, 0.5f, 0});
  pusher->AddComponent<BoxCollider>();
  auto* k = pusher->AddComponent<RigidBody>();
  k->SetKinematic(true);
  Node* ball = Make("Ball");
  ball->SetPosition({0, 0.5f, 0});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<RigidBody>();
  Simulate(0.5f);
  EXPECT_NEAR(pusher->Position().y, 0.5f, 1e-6f) << "gravity does not move a kinematic body";
  for (int i = 0; i < 60; ++i) {
    pusher->SetPosition(pusher->Position() + Vec3(0.05f, 0, 0));
    Step();
  }
  EXPECT_GT(ball->Position().x, 1.f);
  EXPECT_GT(ball->Position().x, pusher->Position().x);
}

TEST_F(Bodies, ExplosionFallsOffLinearlyToNothingAtTheRadius) {
  // Force mode spreads the force over the next step: 500 × falloff × 0.02 s / 1 kg.
  std::vector<std::pair<float, float>> cases = {{0.25f, 7.5f}, {0.5f, 5.f}, {0.75f, 2.5f}, {1.f, 0.f}, {1.5f, 0.f}};
  std::vector<RigidBody*> bodies;
  for (auto [d, expected] : cases) bodies.push_back(Floating({d, 0, 0}));
  for (RigidBody* b : bodies) b->AddExplosionForce(500, {0, 0, 0}, 1);
  Step(1, 0.02f);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].second, 0.01f) << "at " << cases[i].first;
    EXPECT_NEAR(bodies[i]->velocity().y, 0.f, 1e-4f);
  }
}

TEST_F(Bodies, ExplosionModesAndUpwardModifier) {
  // An impulse acts at once and divides by the mass.
  auto* heavy = Floating({0.5f, 0, 0}, 2);
  heavy->AddExplosionForce(10, {0, 0, 0}, 1, 0, ForceMode::Impulse);
  EXPECT_NEAR(heavy->velocity().x, 10 * 0.5f / 2, 1e-4f);
  // A velocity change ignores the mass.
  auto* other = Floating({0, 0, 0.5f}, 4);
  other->AddExplosionForce(10, {0, 0, 0}, 1, 0, ForceMode::VelocityChange);
  EXPECT_NEAR(other->velocity().z, 5.f, 1e-4f);
  // The upward modifier lowers the apparent centre, tilting the push up.
  auto* lifted = Floating({0, 0, -0.5f});
  lifted->AddExplosionForce(10, {0, 0, 0}, 1, 0.5f, ForceMode::VelocityChange);
  EXPECT_NEAR(lifted->velocity().y, -lifted->velocity().z, 1e-4f);
  EXPECT_GT(lifted->velocity().y, 0.f);
  // A radius of zero reaches everywhere at full force.
  auto* far = Floating({30, 0, 0});
  far->AddExplosionForce(3, {0, 0, 0}, 0, 0, ForceMode::VelocityChange);
  EXPECT_NEAR(far->velocity().x, 3.f, 1e-4f);
  // Kinematic bodies ignore it.
  auto* fixed = Floating({0.2f, 0, 0});
  fixed->SetKinematic(true);
  fixed->AddExplosionForce(500, {0, 0, 0}, 1, 0, ForceMode::VelocityChange);
  Step();
  EXPECT_NEAR(fixed->node()->Position().x, 0.2f, 1e-6f);
}

TEST_F(Bodies, ASleepingBodyWakesForAnExplosion) {
  Floor();
  Node* crate = Make("Crate");
  crate->SetPosition({0, 0.5f, 0});
  crate->AddComponent<BoxCollider>();
  auto* body = crate->AddComponent<RigidBody>();
  Simulate(4.f);
  ASSERT_TRUE(body->IsSleeping());
  body->AddExplosionForce(500, {-0.5f, 0.5f, 0}, 1);
  Step(1, 0.02f);
  EXPECT_GT(body->velocity().x, 1.f);
}

TEST_F(Bodies, AddingABodyKeepsAnExistingOne) {
  Node* n = Make("Part");
  auto* first = RigidBody::AddTo(n);
  EXPECT_EQ(RigidBody::AddTo(n), first);
  EXPECT_EQ(n->GetComponents<RigidBody>().size(), 1u);
}

TEST_F(Bodies, AHeadFragmentBurstsOffAndFalls) {
  // A split-head piece: a trigger mesh collider under the head, freed at death.
  Floor();
  Node* head = Make("Head");
  head->SetPosition({0, 1.6f, 0});
  Node* piece = Make("Piece", head);
  piece->SetLocalPosition({0.1f, 0, 0});
  piece->SetLocalScale({0.2f, 0.2f, 0.2f});
  auto* mesh = piece->AddComponent<MeshCollider>();
  mesh->SetMesh("sphere");
  mesh->SetTrigger(true);
  Step();

  piece->SetParent(nullptr);
  auto* body = RigidBody::AddTo(piece);
  mesh->SetTrigger(false);
  body->AddExplosionForce(500, head->Position(), 1);
  Step();
  EXPECT_GT(body->velocity().x, 5.f) << "pushed away from the centre";
  Simulate(4.f);
  // It lands on the floor: a dynamic mesh collides as its hull (radius 0.1).
  EXPECT_NEAR(piece->Position().y, 0.1f, 0.02f);
  EXPECT_GT(piece->Position().x, 0.5f);
}

TEST_F(Bodies, ABodyCarriesTheCollidersBelowIt) {
  // A dropped weapon: the body on its node, the mesh collider on a child.
  Floor();
  Node* gun = Make("Gun");
  gun->SetPosition({0, 2, 0});
  Node* model = Make("Model", gun);
  model->SetLocalPosition({0, 0, 0.3f});
  model->SetLocalScale({0.1f, 0.2f, 0.6f});
  model->AddComponent<MeshCollider>()->SetMesh("box");
  auto* body = gun->AddComponent<RigidBody>();
  EXPECT_EQ(model->GetComponent<MeshCollider>()->attachedRigidBody(), body);
  Simulate(3.f);
  // Resting on the floor, not through it.
  EXPECT_GT(model->Position().y, 0.02f);
  EXPECT_LT(model->Position().y, 0.35f);
  auto hit = world().RayCast(model->Position() + Vec3(0, 2, 0), {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node.get(), model);
}

TEST_F(Bodies, ABodyWithoutCollidersStillFalls) {
  Floor();
  Node* n = Make("Loose");
  n->SetPosition({0, 1, 0});
  n->AddComponent<RigidBody>();
  Simulate(1.f);
  EXPECT_LT(n->Position().y, -2.f);
}

TEST_F(Bodies, MovingADynamicBodysNodeTeleportsIt) {
  Node* n = Make("Crate");
  n->AddComponent<BoxCollider>();
  auto* body = n->AddComponent<RigidBody>();
  body->SetUseGravity(false);
  body->SetVelocity({1, 0, 0});
  Step(30);
  n->SetPosition({10, 10, 10});
  Step(1, 0.02f);
  EXPECT_NEAR(n->Position().y, 10.f, 1e-4f);
  EXPECT_NEAR(n->Position().x, 10.f + 0.02f, 1e-3f) << "it keeps its velocity";
  EXPECT_NEAR(body->worldCenterOfMass().x, n->Position().x, 1e-4f);
}

TEST_F(Bodies, RemovingTheBodyLeavesAStaticCollider) {
  Node* n = Make("Crate");
  n->SetPosition({0, 3, 0});
  n->AddComponent<BoxCollider>();
  auto* body = n->AddComponent<RigidBody>();
  Simulate(0.5f);
  float y = n->Position().y;
  engine().DestroyImmediate(body);
  Simulate(0.5f);
  EXPECT_EQ(n->Position().y, y);
  ASSERT_TRUE(world().RayCast({0, 10, 0}, {0, -1, 0}));
}

}  // namespace

namespace {

TEST_F(Bodies, AKinematicPartCarriedByAnimationKeepsItsSpeedWhenItGoesLimp) {
  // A ragdoll part of a running rig: kinematic, only a trigger of its own,
  // moved by its bone every frame; when the rig dies it turns dynamic and
  // flies on as it moved.
  for (bool trigger : {true, false}) {
    SCOPED_TRACE(trigger ? "touching nothing" : "solid");
    Node* n = Make("Forearm");
    auto* c = n->AddComponent<SphereCollider>();
    c->SetRadius(0.05f);
    c->SetTrigger(trigger);
    auto* b = n->AddComponent<RigidBody>();
    b->SetUseGravity(false);
    b->SetKinematic(true);
    for (int i = 0; i < 60; ++i) {
      n->SetPosition(n->Position() + Vec3(3.f / 60, 0, 0));
      Step();
    }
    b->SetKinematic(false);
    c->SetTrigger(false);
    Step(3);
    // Read off the last physics step's move, so within a step's worth of 3.
    EXPECT_GT(b->velocity().x, 2.f);
    EXPECT_LT(b->velocity().x, 3.5f);
    n->SetActive(false);
  }
}

}  // namespace

namespace {

TEST_F(Bodies, ALimbsBodyLeavesItsAnimationAtTheSpeedItMoved) {
  // A living rig's bone: a kinematic body with no solid collider, carried
  // 3 m/s along X and turning about Y at 2 rad/s, with casts asked between
  // its moves as the frame's scripts ask them. Once it turns dynamic it
  // keeps the motion it had.
  Floor();
  Node* bone = Make("Bone");
  bone->SetPosition({0, 2, 0});
  auto* limb = bone->AddComponent<CapsuleCollider>();
  limb->SetTrigger(true);
  auto* body = bone->AddComponent<RigidBody>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  // A frame a physics step long, so each move is one step's.
  const float dt = engine().time().fixedDeltaTime;
  Step(1, dt);
  for (int i = 1; i <= 30; ++i) {
    bone->SetPosition({3 * dt * i, 2, 0});
    world().SphereCast({-5, 2, 0}, 0.01f, {1, 0, 0}, 20.f);
    bone->SetRotation(math::FromEuler({0, glm::degrees(2 * dt * i), 0}));
    world().RayCast({-5, 2, 0}, {1, 0, 0});
    Step(1, dt);
  }
  body->SetKinematic(false);
  Step(1, dt);
  EXPECT_NEAR(body->velocity().x, 3.f, 0.15f);
  EXPECT_NEAR(body->angularVelocity().y, 2.f, 0.1f);
}

TEST_F(Bodies, ABonesSpeedIsItsMoveOverTheLastStep) {
  // Three bones carried along X at 3 m/s: one to the end, one held still
  // for the last step, one moved in two halves before each step. Read while
  // they follow and once they turn dynamic, each has the speed of what the
  // last step saw it do.
  Floor();
  const float dt = engine().time().fixedDeltaTime;
  struct Bone {
    const char* name;
    bool heldLast;
    int moves;
    float speed;
    RigidBody* body = nullptr;
  };
  std::vector<Bone> bones{{"moving", false, 1, 3.f}, {"held for the last step", true, 1, 0.f},
                          {"moved in halves", false, 2, 3.f}};
  for (std::size_t b = 0; b < bones.size(); ++b) {
    Node* n = Make(bones[b].name);
    n->SetPosition({0, 2, 2.f * static_cast<float>(b)});
    n->AddComponent<CapsuleCollider>()->SetTrigger(true);
    bones[b].body = n->AddComponent<RigidBody>();
    bones[b].body->SetKinematic(true);
    bones[b].body->SetUseGravity(false);
  }
  Step(1, dt);
  const int steps = 10;
  for (int i = 1; i <= steps; ++i) {
    for (Bone& b : bones) {
      if (b.heldLast && i == steps) continue;
      for (int m = 1; m <= b.moves; ++m) {
        Vec3 p = b.body->node()->Position();
        b.body->node()->SetPosition({3 * dt * (static_cast<float>(i - 1) + static_cast<float>(m) / b.moves), p.y, p.z});
        world().RayCast({-5, 2, p.z}, {1, 0, 0});
      }
    }
    Step(1, dt);
  }
  for (Bone& b : bones) EXPECT_NEAR(b.body->velocity().x, b.speed, 0.05f) << b.name << ", following";
  for (Bone& b : bones) b.body->SetKinematic(false);
  Step(1, dt);
  for (Bone& b : bones) EXPECT_NEAR(b.body->velocity().x, b.speed, 0.15f) << b.name << ", dynamic";
}

}  // namespace
