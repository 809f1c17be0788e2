// Bodies are solid to each other on a shipped level: the player walking into
// a standing enemy stops at its body and can still walk around it; an enemy
// chasing a standing player stops short of them; and no enemy part ever
// comes inside the camera's near plane.
#include <algorithm>
#include <cmath>
#include <optional>

#include "ai/state_manager.h"
#include "health/enemy_health.h"
#include "health/player_health.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/render/camera.h"
#include "support/shipped_game.h"

namespace {

constexpr float kEnemyBody = 0.3f;   // the enemy prefab's capsule
constexpr float kPlayerBody = 0.35f;  // the player's controller
constexpr float kMaxOverlap = 0.02f;

float Flat(Vec3 a, Vec3 b) { return math::Length(Vec3(a.x - b.x, 0, a.z - b.z)); }

/// The point of a box, sphere or capsule collider nearest to `p`; none for
/// other shapes (the guns' meshes, which the hands hold).
std::optional<Vec3> NearestOn(const Collider* c, Vec3 p) {
  const Node* n = c->node();
  if (auto* box = dynamic_cast<const BoxCollider*>(c)) {
    Vec3 local = n->InverseTransformPoint(p) - box->center();
    Vec3 half = box->size() * 0.5f;
    local = glm::clamp(local, -half, half);
    return n->TransformPoint(local + box->center());
  }
  const Vec3 scale = n->LossyScale();
  const float grow = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  if (auto* ball = dynamic_cast<const SphereCollider*>(c)) {
    Vec3 centre = n->TransformPoint(ball->center());
    return centre + math::SafeNormalize(p - centre) * std::min(ball->radius() * grow, math::Distance(p, centre));
  }
  if (auto* cap = dynamic_cast<const CapsuleCollider*>(c)) {
    Vec3 axis(0);
    axis[cap->direction()] = std::max(cap->height() / 2 - cap->radius(), 0.f);
    Vec3 a = n->TransformPoint(cap->center() - axis), b = n->TransformPoint(cap->center() + axis);
    Vec3 ab = b - a;
    float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f) : 0.f;
    Vec3 on = a + ab * t;
    return on + math::SafeNormalize(p - on) * std::min(cap->radius() * grow, math::Distance(p, on));
  }
  return std::nullopt;
}

class SolidBodies : public ShippedGameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Load(1));
    Play(/*fullSpeed=*/true);
    player = PlayerNode();
    ASSERT_NE(player, nullptr);
    auto* health = player->GetComponent<PlayerHealth>();
    ASSERT_NE(health, nullptr);
    // The fight is not the point: the player outlasts every shot.
    health->maxHealth = 1e9f;
    health->SetHealth(1e9f);
    controller = player->GetComponent<CharacterController>();
    camera = Camera::Main();
    ASSERT_TRUE(controller && camera);
    ASSERT_GE(Enemies().size(), 2u);
    enemy = Enemies()[0];
  }

  /// Steps a frame and checks what the player would see: the capsules never
  /// overlap by more than 2 cm and no enemy part is inside the near plane.
  void Frame() {
    Step();
    const float gap = Flat(player->Position(), enemy->Position()) - (kEnemyBody + kPlayerBody);
    worstGap = std::min(worstGap, gap);
    const Vec3 eye = camera->node()->Position();
    for (Node* e : Enemies())
      for (Collider* c : e->GetComponentsInChildren<Collider>())
        if (auto on = c->IsActiveAndEnabled() ? NearestOn(c, eye) : std::nullopt)
          nearest = std::min(nearest, math::Distance(eye, *on));
  }

  /// Walks the player's capsule toward `to` for `seconds` at walking speed.
  void WalkToward(Vec3 to, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      Vec3 way = to - player->Position();
      way.y = 0;
      if (math::Length(way) > 0.05f) controller->Move(math::SafeNormalize(way) * 5.f * kFrame);
      Frame();
    }
  }

  Node* player = nullptr;
  Node* enemy = nullptr;
  CharacterController* controller = nullptr;
  Camera* camera = nullptr;
  float worstGap = 1e9f;
  float nearest = 1e9f;
};

TEST_F(SolidBodies, ThePlayerStopsAtAStandingEnemyAndWalksAroundIt) {
  const Vec3 at = enemy->Position();
  player->SetPosition(at + Vec3(0, 0, -5));  // within its attack range: it stands and shoots
  Frame();
  WalkToward(at, 2);
  EXPECT_EQ(std::string(enemy->GetComponent<StateManager>()->CurrentStateName()), "attack");
  EXPECT_LT(Flat(player->Position(), enemy->Position()), kEnemyBody + kPlayerBody + 0.05f)
      << "the player came right up to the enemy";
  EXPECT_GT(worstGap, -kMaxOverlap) << "the player walked into the enemy";
  EXPECT_LT(math::Distance(enemy->Position(), at), 0.05f) << "the enemy gave way";

  // Aiming a little to one side of it, the body turns the walk aside.
  WalkToward(at + Vec3(0.2f, 0, 3), 2);
  EXPECT_GT(player->Position().z, at.z + 2) << "the player did not get past the enemy";
  EXPECT_GT(worstGap, -kMaxOverlap);
  EXPECT_GT(nearest, camera->nearPlane) << "an enemy part came inside the near plane";
}

TEST_F(SolidBodies, AChasingEnemyStopsShortOfAStandingPlayer) {
  auto* brain = enemy->GetComponent<StateManager>();
  // It chases all the way instead of stopping to shoot from afar.
  brain->attackRange = 0.1f;
  brain->chaseRange = 50;
  const Vec3 stand = enemy->Position() + Vec3(0, 0, -6);
  player->SetPosition(stand);
  for (int i = 0; i < 6 * 60; ++i) Frame();
  EXPECT_EQ(std::string(brain->CurrentStateName()), "chase");
  EXPECT_LT(Flat(player->Position(), enemy->Position()), kEnemyBody + kPlayerBody + 0.1f) << "it came up to the player";
  EXPECT_GT(worstGap, -kMaxOverlap) << "the enemy walked into the player";
  EXPECT_LT(Flat(player->Position(), stand), 0.01f) << "the enemy shoved the player";
  EXPECT_GT(nearest, camera->nearPlane) << "an enemy part came inside the near plane";
}

}  // namespace

namespace {

TEST_F(SolidBodies, ShotsAndSightPassTheBodyToTheLimbs) {
  // What bullets, sight and the attack cast sweep with, from in front at the
  // heights of legs, hips, chest and head.
  const Vec3 at = enemy->Position();
  player->SetPosition(at + Vec3(0, 0, -5));
  Frame();
  // Below the hips the body has no limb colliders: the sweep passes through.
  const struct {
    float height;
    bool limb;
  } cases[] = {{0.5f, false}, {1.0f, true}, {1.3f, true}, {1.65f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    Vec3 from = at + Vec3(0, c.height, -3);
    // 5 m: past the enemy, short of the staggered walls behind it.
    auto hit = PhysicsWorld::Get().SphereCast(from, 0.025f, Vec3(0, 0, 1), 5.f);
    ASSERT_EQ(hit.has_value(), c.limb);
    if (!hit) continue;
    EXPECT_NE(hit->node->layer, Layers::kIgnoreRaycast) << "the solid body took the hit";
    EXPECT_TRUE(hit->node->IsChildOf(enemy)) << hit->node->name;
  }
}

TEST_F(SolidBodies, ACorpseBlocksNobody) {
  const Vec3 at = enemy->Position();
  player->SetPosition(at + Vec3(0, 0, -5));
  Frame();
  enemy->GetComponent<EnemyHealth>()->TakeDamage(1000);
  for (int i = 0; i < 30; ++i) Frame();
  WalkToward(at + Vec3(0, 0, 3), 2);
  EXPECT_GT(player->Position().z, at.z + 2.5f) << "the dead enemy's spot held the player";
  EXPECT_LT(std::abs(player->Position().x - at.x), 0.1f) << "the player was turned aside";
}

}  // namespace
