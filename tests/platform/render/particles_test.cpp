/*
 * Runs particle effects through engine frames and checks their life from burst to burnt out, then
 * how they enter the draw list. Effect creates a node with known settings; Step and Simulate
 * advance the time, and the tests read the live particles back. Play merely asks for a burst,
 * which appears in a later frame, so a step has to come between asking and looking. The last test
 * compares two separate engines to show that bursts are repeatable.
 */
#include "platform/render/particles.h"

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "support/scene_test.h"

namespace {

class ParticlesTest : public SceneTest {
 protected:
  ParticleSystem* Effect(Vec3 at, bool playOnCreate = true) {
    Node* n = Make("Effect");
    n->SetPosition(at);
    // The fields are filled in before the component joins the node, so that `playOnCreate` already
    // has its final value by then. The returned raw pointer is good for as long as the node keeps
    // the component.
    auto ps = std::make_shared<ParticleSystem>();
    ps->burstCount = 20;
    ps->lifetime = 0.5f;
    ps->speed = 4;
    ps->spread = 30;
    ps->playOnCreate = playOnCreate;
    ps->startColor = {1, 1, 0, 1};
    ps->endColor = {1, 0, 0, 0};
    n->AddComponentInstance(ps);
    return ps.get();
  }
};

TEST_F(ParticlesTest, BurstSpawnsAtTheNodeAndDiesAfterItsLifetime) {
  ParticleSystem* ps = Effect({1, 2, 3});
  Step();
  ASSERT_EQ(ps->Particles().size(), 20u);
  // Exact equality holds because particles do not move in the frame that spawns them.
  for (const Particle& p : ps->Particles()) EXPECT_EQ(p.position, Vec3(1, 2, 3));
  // 0.45 s is just short of the 0.5 s lifetime; the next 0.1 s takes the age past it.
  Simulate(0.45f);
  EXPECT_EQ(ps->Particles().size(), 20u);
  Simulate(0.1f);
  EXPECT_TRUE(ps->Particles().empty());
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, LivesOnScaledTime) {
  ParticleSystem* ps = Effect({0, 0, 0});
  engine().time().timeScale = 0.05f;
  Simulate(2.f);  // 0.1 s of game time
  EXPECT_EQ(ps->Particles().size(), 20u);
  engine().time().timeScale = 1;
  // 0.1 s of age plus 0.5 s passes the lifetime; had the slow phase not counted at all, the end
  // would be a borderline case.
  Simulate(0.5f);
  EXPECT_TRUE(ps->Particles().empty());
}

TEST_F(ParticlesTest, BurstFliesWithinTheSpreadAroundTheNodesUpAxisAsTurnedBeforeItSpawns) {
  ParticleSystem* ps = Effect({0, 0, 0});
  // Turned after the clone but before the next frame, as a hit effect is
  // turned along the surface normal.
  ps->node()->SetRotation(math::LookRotation(math::Up(), math::Right()) * math::FromEuler({-90, 0, 0}));
  // Read after the turn: the burst must follow the node's direction at spawn time, not the one it
  // had when the component was added.
  Vec3 axis = ps->node()->Up();
  Step();
  Step();
  ASSERT_FALSE(ps->Particles().empty());
  for (const Particle& p : ps->Particles()) {
    EXPECT_LE(math::Angle(p.velocity, axis), 30.f + 1e-3f);
    float speed = math::Length(p.velocity);
    EXPECT_LE(speed, 4.f + 1e-4f);
    // The variation can only slow a particle down: speeds run from 4 * (1 - speedVariation) up to
    // 4.
    EXPECT_GE(speed, 4.f * (1.f - ps->speedVariation) - 1e-4f);
  }
}

TEST_F(ParticlesTest, GravityPullsParticlesDown) {
  ParticleSystem* ps = Effect({0, 0, 0});
  ps->gravity = 1;
  // With no launch speed, all velocity comes from gravity. A factor of 1 means 9.81 per second
  // squared, so 0.25 s gives about -2.45.
  ps->speed = 0;
  Step();
  Simulate(0.25f);
  for (const Particle& p : ps->Particles()) EXPECT_NEAR(p.velocity.y, -9.81f * 0.25f, 0.05f);
}

TEST_F(ParticlesTest, ColourAndSizeChangeOverLife) {
  ParticleSystem* ps = Effect({0, 0, 0});
  ps->size = 0.2f;
  ps->sizeOverLife = 2;
  // A loose particle is enough, since colour and size follow from its age and the effect's
  // settings. Half way through life the colour is the mean of start and end, and the size is 0.2 *
  // 1.5 = 0.3, as `sizeOverLife` is the factor reached at the end.
  Particle p;
  p.lifetime = 1;
  p.age = 0.5f;
  EXPECT_EQ(ps->ColorAt(p), Rgba(1, 0.5f, 0, 0.5f));
  EXPECT_FLOAT_EQ(ps->SizeAt(p), 0.3f);
  p.age = 0;
  EXPECT_EQ(ps->ColorAt(p), ps->startColor);
}

TEST_F(ParticlesTest, WaitsForPlayWhenNotPlayingOnCreateAndEachPlayAddsABurst) {
  ParticleSystem* ps = Effect({0, 0, 0}, false);
  Step(3);
  EXPECT_TRUE(ps->Particles().empty());
  ps->Play();
  // Two requests before one frame must add up to 2 * 20 particles and not merge into one burst.
  ps->Play();
  Step();
  EXPECT_EQ(ps->Particles().size(), 40u);
  ps->Clear();
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, BurstsAgainAfterIdlingAndHoldsStillWhileDisabled) {
  ParticleSystem* ps = Effect({0, 0, 0});
  Step();
  Simulate(1.f);  // burnt out, then idle
  ASSERT_FALSE(ps->IsAlive());
  // Play has to wake an effect that has already run out and gone idle.
  ps->Play();
  Step();
  EXPECT_EQ(ps->Particles().size(), 20u);
  // Disabled, its particles neither age nor die; enabled, they go on.
  ps->SetEnabled(false);
  // Twice the lifetime passes, so any ageing while disabled would empty the list.
  Simulate(1.f);
  EXPECT_EQ(ps->Particles().size(), 20u);
  ps->SetEnabled(true);
  Simulate(0.6f);
  EXPECT_TRUE(ps->Particles().empty());
  // A burst asked for while disabled waits for the enable.
  ps->SetEnabled(false);
  ps->Play();
  Step(3);
  EXPECT_TRUE(ps->Particles().empty());
  ps->SetEnabled(true);
  Step();
  EXPECT_EQ(ps->Particles().size(), 20u);
}

TEST_F(ParticlesTest, ParticlesAreDrawnBackToFrontFromTheCamera) {
  Node* cam = Make("Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  // The nearer effect is made first, so creation order would fail the check. The camera looks
  // along +Z from the origin, which makes z the depth.
  Effect({0, 0, 4});
  Effect({0, 0, 9});
  Step();
  FrameDrawList f;
  RenderSystem::Get().BuildDrawList(f);
  ASSERT_EQ(f.particles.size(), 40u);
  for (std::size_t i = 1; i < f.particles.size(); ++i)
    EXPECT_GE(f.particles[i - 1].centre.z, f.particles[i].centre.z - 1e-4f);
  EXPECT_FLOAT_EQ(f.particles.front().centre.z, 9.f);
}

TEST(ParticlesDeterminism, SameSceneGivesTheSameBurst) {
  auto run = [] {
    // Each run has its own engine, so no state carries over from the first to the second; the
    // velocities must then match exactly, without tolerance.
    Engine e;
    Node* n = e.CreateNode("Effect");
    auto* ps = n->AddComponent<ParticleSystem>();
    e.Tick(1.f / 60.f);
    e.Tick(1.f / 60.f);
    std::vector<Vec3> out;
    for (const Particle& p : ps->Particles()) out.push_back(p.velocity);
    return out;
  };
  auto a = run(), b = run();
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

}  // namespace
