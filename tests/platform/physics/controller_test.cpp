/*
 * Drives a character controller over simple grounds, walls, steps and slopes, and checks the
 * velocity, position and grounding it reports. The player's node carries a small component that
 * turns a stick vector and gravity into one move per frame, so a test only sets the stick and
 * steps the engine. The player has to exist before the stick can be set, and most tests first step
 * a few frames so that landing doesn't disturb what they measure. One standing-still check is
 * repeated over several grounds, each at normal speed and in slow motion.
 */
#include <gtest/gtest.h>

#include <functional>

#include "physics_fixture.h"

namespace {

/// Moves its controller the way player locomotion does: the stick times the
/// walking speed plus gravity as a constant velocity, over the scaled frame.
struct Walker : Component {
  // Length 1 means full speed, so tests normalise a diagonal stick; {1, 0, 1} as it stands would
  // walk at about 7 instead of 5.
  Vec3 stick{0};
  float speed = 5;
  void OnFrame() override {
    auto* cc = GetComponent<CharacterController>();
    // Gravity is added as a velocity and doesn't build up over frames, so a fall has its full
    // speed from the first frame. It also presses a standing player down every frame.
    cc->Move((stick * speed + PhysicsWorld::Get().Gravity()) * GameTime().deltaTime);
  }
};

class Controller : public PhysicsTest {
 protected:
  /// A player whose capsule spans 0..2 above its node, dropped at `at`.
  CharacterController* Player(Vec3 at) {
    Node* n = Make("Player");
    n->tag = "Player";
    n->SetPosition(at);
    auto* cc = n->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    walker_ = n->AddComponent<Walker>();
    return cc;
  }
  // Both values change together: a 1/60 s frame shrinks to about 0.0008 s of game time, slightly
  // less than one fixed step of 0.001 s.
  void SlowMotion() {
    engine().time().timeScale = 0.05f;
    engine().time().fixedDeltaTime = 0.001f;
  }
  // Null until Player() runs, and then the walker of the player made last.
  Walker* walker_ = nullptr;
};

struct GroundCase {
  const char* name;
  std::function<void(Engine&)> build;
  bool slowMotion;
};

class StandingStill : public Controller, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(StandingStill, GravityAloneReadsExactlyZeroVelocity) {
  if (GetParam().slowMotion) SlowMotion();
  GetParam().build(engine());
  // From 0.3 up at 9.81 a second, landing on the flat box takes about 2 normal frames, or about 37
  // in slow motion.
  auto* cc = Player({0, 0.3f, 0});
  // Land first (in slow motion the drop takes many frames).
  for (int i = 0; i < 600 && !cc->isGrounded(); ++i) Step();
  Step(5);
  ASSERT_TRUE(cc->isGrounded());
  Vec3 rest = cc->node()->Position();
  for (int i = 0; i < 240; ++i) {
    Step();
    float speed = math::Length(cc->velocity());
    ASSERT_FALSE(speed > math::kEpsilon) << "frame " << i << ": " << speed;
    ASSERT_TRUE(cc->isGrounded()) << "frame " << i;
  }
  // An exact comparison, so that a creep too slow for the per-frame speed check still shows after
  // 240 frames.
  EXPECT_EQ(cc->node()->Position(), rest);
}

void FlatBox(Engine& e) {
  Node* n = e.CreateNode("Floor");
  n->SetPosition({0, -0.5f, 0});
  n->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
}
void MeshPlane(Engine& e) {
  Node* n = e.CreateNode("Floor");
  n->SetLocalScale({4, 1, 4});
  n->AddComponent<MeshCollider>()->SetMesh("plane");
}
// Turned about all three axes and set off centre, so the contact normal lines up with no world
// axis.
void Tilted(Engine& e) {
  Node* n = e.CreateNode("Tilted");
  n->SetPosition({0.37f, -0.5f, -0.21f});
  n->SetEulerAngles({13.7f, 31.f, 6.1f});
  n->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
}
// At x = z = 0 the surface lies at 0.5 / cos 20° - 0.5, about 0.03, so the drop from 0.3 starts
// above it.
void Ramp(Engine& e) {
  Node* n = e.CreateNode("Ramp");
  n->SetPosition({0, -0.5f, 0});
  n->SetEulerAngles({20, 0, 0});
  n->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
}

// The last argument names each instance after its case; gtest needs these names to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Grounds, StandingStill,
                         ::testing::Values(GroundCase{"Box", FlatBox, false}, GroundCase{"BoxSlow", FlatBox, true},
                                           GroundCase{"Mesh", MeshPlane, false},
                                           GroundCase{"MeshSlow", MeshPlane, true}, GroundCase{"Slope", Ramp, false},
                                           GroundCase{"Tilted", Tilted, false}, GroundCase{"TiltedSlow", Tilted, true},
                                           GroundCase{"SlopeSlow", Ramp, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controller, FullStickReadsWalkingSpeedAtEveryTimeScale) {
  Floor();
  auto* cc = Player({0, 0, 0});
  Step(10);
  walker_->stick = {0, 0, 1};
  Step(30);
  EXPECT_NEAR(math::Length(cc->velocity()), 5.f, 1e-3f);

  SlowMotion();
  Vec3 before = cc->node()->Position();
  for (int i = 0; i < 60; ++i) {
    Step();
    // A slow frame moves only about 0.004, so a position error of 0.00004 in it already amounts to
    // a speed error of 0.05.
    ASSERT_NEAR(math::Length(cc->velocity()), 5.f, 0.05f) << "frame " << i;
  }
  // A twentieth of the distance in the same real time.
  EXPECT_NEAR(cc->node()->Position().z - before.z, 5.f * 0.05f, 0.01f);
  EXPECT_NEAR(cc->node()->Position().y, before.y, 1e-4f);
}

TEST_F(Controller, FallingReadsItsVelocity) {
  // There is no ground yet, so the first step is free fall.
  auto* cc = Player({0, 10, 0});
  Step();
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_NEAR(cc->velocity().y, -9.81f, 1e-3f);
  EXPECT_TRUE(math::Length(cc->velocity()) > math::kEpsilon);

  // Off a ledge: walking off the edge of a platform reads a vertical speed.
  Box("Ledge", {0, -0.5f, 0}, {2, 1, 2});
  cc->node()->SetPosition({0, 0.1f, 0});
  Step(10);
  ASSERT_TRUE(cc->isGrounded());
  walker_->stick = {1, 0, 0};
  // The minimum is kept because the first frames are still on the ledge. Its edge at x = 1 is 12
  // frames away, and the capsule's radius carries it a little further before it drops.
  float lowest = 0;
  for (int i = 0; i < 30; ++i) {
    Step();
    lowest = std::min(lowest, cc->velocity().y);
  }
  EXPECT_LT(lowest, -9.f);
  EXPECT_LT(cc->node()->Position().y, -1.f);
}

TEST_F(Controller, SlidesAlongAWall) {
  Floor();
  Box("Wall", {0, 1, 2.5f}, {40, 2, 1});  // face at z = 2
  auto* cc = Player({0, 0, 0});
  Step(10);
  // Each axis gets 5 × √0.5, about 3.54 a second, so in 60 frames x can pass 2.5 only if the wall
  // takes none of the sideways share.
  walker_->stick = math::SafeNormalize(Vec3(1, 0, 1));
  Step(60);
  Vec3 p = cc->node()->Position();
  EXPECT_NEAR(p.z, 2.f - 0.5f - cc->skinWidth(), 5e-3f) << "held off the wall by radius and skin";
  EXPECT_NEAR(p.y, 0.f, 0.03f) << "the wall does not lift it";
  EXPECT_GT(p.x, 2.5f);
  // Along the wall at the stick's sideways share of the speed.
  EXPECT_NEAR(cc->velocity().x, 5.f * std::sqrt(0.5f), 0.05f);
  EXPECT_NEAR(cc->velocity().z, 0.f, 1e-3f);
  EXPECT_TRUE(cc->collisionFlags() & kCollidedSides);

  // Pushed straight into the wall it stands still.
  walker_->stick = {0, 0, 1};
  Step(3);
  EXPECT_FALSE(math::Length(cc->velocity()) > math::kEpsilon);
}

TEST_F(Controller, StopsInACorner) {
  Floor();
  Box("WallZ", {0, 1, 2.5f}, {10, 2, 1});
  Box("WallX", {2.5f, 1, 0}, {1, 2, 10});
  auto* cc = Player({0, 0, 0});
  Step(10);
  // Both wall faces are at 2, and sliding along one leads into the other, so no direction is left
  // to move in.
  walker_->stick = math::SafeNormalize(Vec3(1, 0, 1));
  Step(60);
  Vec3 p = cc->node()->Position();
  EXPECT_NEAR(p.x, 1.5f - cc->skinWidth(), 5e-3f);
  EXPECT_NEAR(p.z, 1.5f - cc->skinWidth(), 5e-3f);
  EXPECT_FALSE(math::Length(cc->velocity()) > math::kEpsilon);
}

TEST_F(Controller, ClimbsStepsUpToItsStepOffset) {
  Floor();
  Box("Step", {0, 0.1f, 3}, {4, 0.2f, 2});     // 0.2 high, from z = 2 to 4
  Box("Ledge", {10, 0.25f, 3}, {4, 0.5f, 2});  // 0.5 high
  auto* cc = Player({0, 0, 0});
  Step(10);
  walker_->stick = {0, 0, 1};
  Step(50);
  EXPECT_GT(cc->node()->Position().z, 2.5f);
  EXPECT_NEAR(cc->node()->Position().y, 0.2f, 0.03f);

  // The stick is still held forward, so the player walks at the higher box straight after the
  // jump.
  cc->node()->SetPosition({10, 0, 0});
  Step(50);
  EXPECT_LT(cc->node()->Position().z, 2.f - 0.5f + 1e-3f) << "too high to step onto";
  EXPECT_NEAR(cc->node()->Position().y, 0.f, 0.03f);
}

TEST_F(Controller, WalksUpWalkableSlopesAndSlidesOffSteepOnes) {
  Floor();
  Node* gentle = Make("Gentle");
  // The box is centred at floor height, so its lower half is buried and the slope leaves the floor
  // near z = 3.8. A height above 0.8 therefore means a real climb.
  gentle->SetPosition({0, 0, 4});
  gentle->SetEulerAngles({-25, 0, 0});  // rises toward +Z
  gentle->AddComponent<BoxCollider>()->SetSize({4, 0.2f, 8});
  auto* cc = Player({0, 0, 0});
  Step(10);
  walker_->stick = {0, 0, 1};
  Step(80);
  EXPECT_GT(cc->node()->Position().y, 0.8f);

  Node* steep = Make("Steep");
  steep->SetPosition({20, 0, 4});
  steep->SetEulerAngles({-60, 0, 0});
  steep->AddComponent<BoxCollider>()->SetSize({4, 0.2f, 8});
  cc->node()->SetPosition({20, 0, 0});
  Step(60);
  EXPECT_LT(cc->node()->Position().y, 0.4f);
}

TEST_F(Controller, IsAColliderThatQueriesHit) {
  Floor();
  auto* cc = Player({0, 0, 5});
  Step(5);
  // The enemy's chase cast: from its chest toward the player.
  auto hit = world().SphereCast({0, 1, 0}, 0.25f, {0, 0, 1}, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), cc);
  EXPECT_EQ(hit->node->tag, "Player");
  // It moved with its node.
  cc->node()->SetPosition({0, 0, 8});
  // No step runs after the move, so the query itself has to see the new place: 8 less the radius
  // 0.5 gives 7.5.
  EXPECT_NEAR(world().RayCast({0, 1, 0}, {0, 0, 1})->distance, 7.5f, 1e-3f);
}

TEST_F(Controller, TriggersDoNotBlockIt) {
  Floor();
  Box("Pickup", {0, 1, 2}, {2, 2, 1})->SetTrigger(true);
  auto* cc = Player({0, 0, 0});
  Step(10);
  walker_->stick = {0, 0, 1};
  // 60 frames cover about 5 units, while a solid box with its face at z = 1.5 would stop the
  // player near z = 1.
  Step(60);
  EXPECT_GT(cc->node()->Position().z, 4.f);
}

}  // namespace

namespace {

TEST_F(Controller, WhatPhysicsMovesNeverHoldsAWalkerWhileWallsStillDo) {
  Floor();
  // A tall crate that physics moves, fallen against the player (as a corpse
  // falls on whoever shot it), and a wall of the level (no body) further on.
  Box("Wall", {0, 1, 6}, {4, 2, 0.5f});
  BoxCollider* fallen = Box("Fallen", {0, 0.75f, 1.f}, {3, 1.5f, 1.f});
  // This body is the only difference in kind between the crate and the wall. The crate's near
  // face, at z = 0.5, touches the capsule from the start.
  fallen->node()->AddComponent<RigidBody>();
  auto* cc = Player({0, 0, 0});
  Step(5);
  walker_->stick = {0, 0, 1};
  // Two seconds would carry a free walker 10 units, well past the wall, so the upper bound does
  // test the wall.
  Simulate(2.f);
  float z = cc->node()->Position().z;
  EXPECT_GT(z, 3.f) << "walked out of the fallen crate";
  EXPECT_LT(z, 6.f - 0.25f) << "the level's own wall still stops the walk";
}

}  // namespace
