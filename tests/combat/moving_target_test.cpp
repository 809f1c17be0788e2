// Bullets against targets that move: the shipped player (moved by its own
// character controller) walking at 5 u/s and the shipped humanoid chasing at
// 3.2 u/s, into seeded shots at every bullet speed the shipped weapons fire,
// in slow motion and at full speed. A target that steps onto a bullet between
// two frames is struck where the bullet stands. Each shot is judged against
// the geometry itself: every frame, the stretch the bullet flew is measured
// against the target's colliders as they stood in that frame (the shape
// distances, not the physics query), and a shot that met the target there
// must have hit it in that same frame, once; a shot that stayed clear of it
// must not have. (Under the sanitizers the slow-motion half of the table is
// left to the plain build: it takes a minute there.) On the shipped helmeted
// enemy the helmet takes what reaches the head through it, also a bullet the
// head stepped onto.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "combat/combat_fixture.h"
#include "control/move_joystick.h"
#include "ai/state_manager.h"
#include "health/deffence.h"
#include "health/enemy_health.h"
#include "health/player_health.h"
#include "platform/physics/shape.h"
#include "support/sanitizers.h"

namespace {

/// A bullet speed authored on a shipped weapon (content/prefabs).
struct AuthoredSpeed {
  std::string where;
  float speed;
};

std::vector<AuthoredSpeed> AuthoredBulletSpeeds() {
  std::vector<AuthoredSpeed> speeds;
  auto visit = [&](auto& self, const nlohmann::json& j, const std::string& file) -> void {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "bulletSpeed" && it->is_number()) {
          float s = it->get<float>();
          if (std::none_of(speeds.begin(), speeds.end(), [&](const AuthoredSpeed& a) { return a.speed == s; }))
            speeds.push_back({file, s});
        }
        self(self, *it, file);
      }
    } else if (j.is_array()) {
      for (const auto& e : j) self(self, e, file);
    }
  };
  for (auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(STILLSHOT_DEFAULT_CONTENT) / "prefabs")) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    visit(visit, nlohmann::json::parse(in), e.path().filename().string());
  }
  std::sort(speeds.begin(), speeds.end(), [](const AuthoredSpeed& a, const AuthoredSpeed& b) { return a.speed < b.speed; });
  return speeds;
}

/// How far a point lies outside the nearest collider of a target (negative
/// inside): `sharp` to the shapes as authored, `rounded` to the shapes the
/// physics sweeps, whose boxes have their edges rounded off by their
/// collision margin (up to 4 cm, half the smallest half extent on thin
/// boxes). Between the two a shot is too close to call.
struct Reach {
  float sharp = std::numeric_limits<float>::infinity();
  float rounded = std::numeric_limits<float>::infinity();
};

/// A target's hit colliders as they stand in one frame.
struct Pose {
  struct Part {
    ScaledShape shape;
    ScaledShape core;  // a box less its rounding
    Vec3 at;
    Quat inverse;
    float margin;  // a box's rounding in the physics' shape
  };
  std::vector<Part> parts;

  Pose(const Node* root, const std::string& tag) {
    for (Collider* c : root->GetComponentsInChildren<Collider>()) {
      const Node* n = c->node();
      if (!c->enabled() || n->tag != tag) continue;
      ShapeDesc desc = c->Shape();
      Part p;
      p.shape = shape::Scale(desc, n->LossyScale());
      p.at = desc.kind == ShapeKind::Mesh ? n->Position() : n->TransformPoint(desc.center);
      p.inverse = glm::inverse(desc.upright ? Quat(1, 0, 0, 0) : n->Rotation());
      Vec3 h = p.shape.halfExtents;
      p.margin = p.shape.kind == ShapeKind::Box ? std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})) : 0.f;
      p.core = p.shape;
      p.core.halfExtents -= Vec3(p.margin);
      parts.push_back(std::move(p));
    }
  }

  Reach At(Vec3 point) const {
    Reach best;
    for (const Part& p : parts) {
      Vec3 local = p.inverse * (point - p.at);
      float sharp = shape::Distance(p.shape, local), rounded = sharp;
      if (p.margin > 0) rounded = shape::Distance(p.core, local) - p.margin;
      best.sharp = std::min(best.sharp, sharp);
      best.rounded = std::min(best.rounded, rounded);
    }
    return best;
  }

  /// The nearest the bullet's sphere centre came to the target over a stretch.
  Reach OverStretch(Vec3 from, Vec3 to) const {
    constexpr float kSample = 0.0005f;
    int samples = std::max(1, static_cast<int>(std::ceil(math::Distance(from, to) / kSample)));
    Reach best;
    for (int i = 0; i <= samples; ++i) {
      Reach at = At(from + (to - from) * (static_cast<float>(i) / samples));
      best.sharp = std::min(best.sharp, at.sharp);
      best.rounded = std::min(best.rounded, at.rounded);
    }
    return best;
  }
};

enum class Kind { WalkingPlayer, ChasingEnemy };

struct Target {
  Node* root = nullptr;
  CharacterController* controller = nullptr;  // the player's
  PlayerHealth* health = nullptr;             // the player's
  DamageProbe* probe = nullptr;               // the humanoid's
  Vec3 velocity{0};

  int Hits() const {
    return probe ? static_cast<int>(probe->taken.size()) : static_cast<int>(std::lround(kHealth - health->CurrentValue()));
  }
  static constexpr float kHealth = 1e5f;
};

class MovingTargets : public CombatTest {
 protected:
  MovingTargets() {
    engine().SetContentRoot(STILLSHOT_DEFAULT_CONTENT);
    Play();
  }

  static float Speed(Kind k) { return k == Kind::WalkingPlayer ? 5.f : 3.2f; }
  static const char* Tag(Kind k) { return k == Kind::WalkingPlayer ? "Player" : "Enemy"; }

  /// The bullet each side fires: the enemies' at the player, the player's at enemies.
  Bullet* ShippedBullet(Kind k) {
    return engine().Template(k == Kind::WalkingPlayer ? "prefabs/bullets/enemy_bullet.json" : "prefabs/bullets/player_bullet.json")
        ->GetComponent<Bullet>();
  }

  Target Spawn(Kind k, Vec3 at, Vec3 heading) {
    Target t;
    Quat facing = math::LookRotation(heading, math::Up());
    if (k == Kind::WalkingPlayer) {
      t.root = engine().Instantiate(engine().Template("prefabs/player.json"), at, facing);
      t.controller = t.root->GetComponent<CharacterController>();
      t.health = t.root->GetComponent<PlayerHealth>();
      // The test walks it; its joystick script would also ease time toward
      // full speed while it moves, and the time scale is held here.
      t.root->GetComponent<MoveJoystick>()->SetEnabled(false);
      EXPECT_TRUE(Author(*t.health, {{"startHealth", Target::kHealth}, {"maxHealth", Target::kHealth}}));
    } else {
      t.root = engine().Instantiate(engine().Template("prefabs/humanoid.json"), at, facing);
      t.probe = t.root->AddComponent<DamageProbe>();
    }
    t.velocity = heading * Speed(k);
    return t;
  }

  /// Moves the target by one frame of its walk, as its own mover would.
  void Walk(Target& t, float dt) {
    if (t.controller)
      t.controller->Move(t.velocity * dt);
    else
      t.root->SetPosition(t.root->Position() + t.velocity * dt);
  }
};

struct Shot {
  Target target;
  Ref<Bullet> bullet;
  float passedAt = 0;   ///< the bullet is past the target once it has flown this far
  int meetFrame = -1;   ///< first frame in which the stretch reached into the target
  int grazeFrame = -1;  ///< first frame whose stretch came too close to call, before it met the target
  int hitFrame = -1;    ///< the frame in which the target was damaged
  int hits = 0;
};

TEST_F(MovingTargets, EveryShotThatMeetsAWalkingOrChasingTargetHitsItOnceAtEveryAuthoredSpeed) {
  const std::vector<AuthoredSpeed> speeds = AuthoredBulletSpeeds();
  ASSERT_GE(speeds.size(), 2u) << "the shipped weapons author fewer bullet speeds than expected";
  constexpr int kShots = 24;
  constexpr float kCell = 30.f, kTolerance = 0.001f;
  const float r = Bullet::kRadius;

  int caseIndex = 0;
  for (Kind kind : {Kind::WalkingPlayer, Kind::ChasingEnemy}) {
    for (const AuthoredSpeed& authored : speeds) {
      for (float scale : {0.05f, 1.f}) {
        // Slow motion takes hundreds of frames a shot: the plain build only.
        if (testenv::kSanitized && scale < 1) continue;
        std::ostringstream name;
        name << (kind == Kind::WalkingPlayer ? "player walking at 5" : "enemy chasing at 3.2") << ", bullet at "
             << authored.speed << " (" << authored.where << "), time scale " << scale;
        SCOPED_TRACE(name.str());
        time().timeScale = scale;
        time().fixedDeltaTime = 0.02f * scale;
        std::mt19937 rng(1000 + caseIndex++);
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        const float dt = kFrame * scale;

        std::vector<Shot> shots(kShots);
        std::vector<Vec3> muzzles(kShots), aims(kShots);
        for (int i = 0; i < kShots; ++i) {
          Vec3 cell{(i % 6) * kCell, 0, (i / 6) * kCell + caseIndex * 200.f};
          // Coming at the shooter, a little to either side.
          float turn = glm::radians(-30.f + 60.f * unit(rng));
          Vec3 heading{std::sin(turn), 0, -std::cos(turn)};
          float distance = 1.f + 1.5f * unit(rng);
          shots[i].target = Spawn(kind, cell + Vec3(0, 0, distance), heading);
          muzzles[i] = cell + Vec3(0, 0.4f + 1.2f * unit(rng), 0);
          // Anywhere over the body and a little past it: some shots meet it, some pass by.
          aims[i] = cell + Vec3(-0.55f + 1.1f * unit(rng), 0.1f + 1.8f * unit(rng), distance);
          shots[i].passedAt = distance + 0.8f;
        }
        Step();  // the targets start and enter the physics world before anything flies
        for (int i = 0; i < kShots; ++i)
          shots[i].bullet = Ref<Bullet>(Fire(ShippedBullet(kind), muzzles[i], aims[i], 1, authored.speed, 50, 100));

        const int maxFrames = static_cast<int>(std::ceil(4.f / (authored.speed * dt))) + 5;
        int settle = 2;  // frames run after the last stretch was judged, to see any late hit
        for (int frame = 1; frame <= maxFrames && settle > 0; ++frame) {
          std::vector<Vec3> before(kShots);
          std::vector<bool> judged(kShots, false);
          for (int i = 0; i < kShots; ++i) {
            Shot& s = shots[i];
            Walk(s.target, dt);
            Bullet* b = s.bullet.get();
            judged[i] = b && b->IsFlying() && s.meetFrame < 0 && b->DistanceTraveled() < s.passedAt;
            if (b) before[i] = b->node()->Position();
          }
          Step();
          bool any = false;
          for (int i = 0; i < kShots; ++i) {
            Shot& s = shots[i];
            int hits = s.target.Hits();
            if (hits > s.hits && s.hitFrame < 0) s.hitFrame = frame;
            s.hits = hits;
            if (!judged[i]) continue;
            any = true;
            Bullet* b = s.bullet.get();
            Vec3 after = b ? b->node()->Position() : before[i];
            // Far from the body, nothing to measure.
            if (math::Distance((before[i] + after) * 0.5f, s.target.root->Position() + Vec3(0, 1, 0)) >
                math::Distance(before[i], after) / 2 + 1.5f)
              continue;
            Reach nearest = Pose(s.target.root, Tag(kind)).OverStretch(before[i], after);
            if (nearest.rounded < r - kTolerance)
              s.meetFrame = frame;
            else if (nearest.sharp <= r + kTolerance && s.grazeFrame < 0)
              s.grazeFrame = frame;
          }
          if (!any) --settle;
        }
        EXPECT_EQ(time().timeScale, scale) << "nothing in the scene changed the time scale";

        int meeting = 0, struck = 0, cleared = 0, grazing = 0;
        std::ostringstream faults;
        for (int i = 0; i < kShots; ++i) {
          const Shot& s = shots[i];
          if (s.hits > 1) faults << "shot " << i << " damaged its target " << s.hits << " times\n";
          if (s.meetFrame >= 0) {
            // A stretch too close to call just before the meeting one may
            // already have touched the target.
            ++meeting;
            int earliest = s.grazeFrame >= 0 ? s.grazeFrame : s.meetFrame;
            if (s.hits == 1 && s.hitFrame >= earliest && s.hitFrame <= s.meetFrame)
              ++struck;
            else
              faults << "shot " << i << " met its target in frame " << s.meetFrame << " but hit it in frame "
                     << s.hitFrame << "\n";
          } else if (s.grazeFrame >= 0) {
            ++grazing;  // either way is right
          } else {
            ++cleared;
            if (s.hits != 0) faults << "shot " << i << " never met its target but hit it in frame " << s.hitFrame << "\n";
          }
        }
        EXPECT_EQ(struck, meeting) << struck << " of " << meeting << " shots that met the target hit it\n" << faults.str();
        EXPECT_TRUE(faults.str().empty()) << faults.str();
        // The seeded shots cover both outcomes, and few are too close to call.
        EXPECT_GE(meeting, kShots / 4);
        EXPECT_GE(cleared, 2);
        EXPECT_LE(grazing, kShots / 6);
        for (Shot& s : shots) {
          engine().DestroyImmediate(s.target.root);
          if (Bullet* b = s.bullet.get()) engine().DestroyImmediate(b->node());
        }
        Step();
      }
    }
  }
}

TEST_F(MovingTargets, ShotsFiredFromInsideTheTargetHitItOnceInTheirFirstFrame) {
  const std::vector<AuthoredSpeed> speeds = AuthoredBulletSpeeds();
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  int cell = 0;
  for (Kind kind : {Kind::WalkingPlayer, Kind::ChasingEnemy}) {
    for (const AuthoredSpeed& authored : speeds) {
      for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(std::string(Tag(kind)) + " target, bullet at " + std::to_string(authored.speed) + ", shot " +
                     std::to_string(k));
        Target t = Spawn(kind, {cell++ * 20.f, 0, -50}, {0, 0, -1});
        Step();
        // A point inside one of its hit colliders, fired any way at all.
        std::vector<Collider*> parts;
        for (Collider* c : t.root->GetComponentsInChildren<Collider>())
          if (c->node()->tag == Tag(kind)) parts.push_back(c);
        ASSERT_FALSE(parts.empty());
        Collider* part = parts[static_cast<std::size_t>(unit(rng) * parts.size()) % parts.size()];
        Vec3 from = part->node()->TransformPoint(part->Shape().center);
        ASSERT_LT(Pose(t.root, Tag(kind)).At(from).sharp, 0.f) << part->node()->name;
        Vec3 dir = math::SafeNormalize(Vec3(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f) + Vec3(0, 0, 1e-3f));
        Bullet* b = Fire(ShippedBullet(kind), from, from + dir * 5.f, 1, authored.speed, 50, 100);
        Step();
        EXPECT_EQ(t.Hits(), 1) << "fired from inside " << part->node()->name;
        EXPECT_FALSE(b->IsFlying());
        Step(5);
        EXPECT_EQ(t.Hits(), 1);
        engine().DestroyImmediate(t.root);
      }
    }
  }
}

TEST_F(MovingTargets, ABulletTouchingTheTargetAtItsStartHitsItAndOneJustClearDoesNot) {
  struct Case {
    const char* what;
    float gap;  // from the bullet's surface to the chest's front face
    int hits;
  } cases[] = {{"touching", 0, 1}, {"reaching in", -0.01f, 1}, {"2 mm clear", 0.002f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Target t = Spawn(Kind::ChasingEnemy, {0, 0, 0}, {0, 0, 1});
    Step();
    Node* chest = t.root->Find("mixamorig:Hips/mixamorig:Spine");
    ASSERT_NE(chest, nullptr);
    ShapeDesc box = chest->GetComponent<Collider>()->Shape();
    // In front of the chest, flying straight away from it.
    Vec3 from = chest->TransformPoint(box.center + Vec3(0, 0, box.size.z / 2 + Bullet::kRadius + c.gap));
    Bullet* b = Fire(ShippedBullet(Kind::ChasingEnemy), from, from + Vec3(0, 0, 5), 1, 60, 50, 100);
    Step(3);
    EXPECT_EQ(t.Hits(), c.hits);
    EXPECT_EQ(b->IsFlying(), c.hits == 0);
    engine().DestroyImmediate(t.root);
    engine().DestroyImmediate(b->node());
    Step();
  }
}

TEST_F(MovingTargets, AShotFromInsideTheShootersOwnBodyPassesItAndHitsTheTargetAhead) {
  // Each side's bullet, fired from inside its own side's body at the other.
  Target player = Spawn(Kind::WalkingPlayer, {0, 0, 0}, {0, 0, 1});
  Target enemy = Spawn(Kind::ChasingEnemy, {0, 0, 4}, {0, 0, -1});
  Step();
  Vec3 chest = enemy.root->Find("mixamorig:Hips/mixamorig:Spine")->Position() + Vec3(0, 0.2f, 0);
  Vec3 belly = player.root->Position() + Vec3(0, 1.1f, 0);

  Bullet* atPlayer = Fire(ShippedBullet(Kind::WalkingPlayer), chest, belly, 1, 14, 50, 100);
  Step(30);
  EXPECT_EQ(player.Hits(), 1) << "the enemy's bullet passed its own chest and struck the player";
  EXPECT_EQ(enemy.Hits(), 0);
  EXPECT_FALSE(atPlayer->IsFlying());

  Bullet* atEnemy = Fire(ShippedBullet(Kind::ChasingEnemy), belly, chest, 1, 60, 50, 100);
  Step(10);
  EXPECT_EQ(enemy.Hits(), 1) << "the player's bullet passed the player's own body and struck the enemy";
  EXPECT_EQ(player.Hits(), 1);
  EXPECT_FALSE(atEnemy->IsFlying());
}

TEST_F(MovingTargets, ABulletAHelmetedHeadStepsOntoStrikesTheHelmetNotTheHeadItCovers) {
  // The shipped helmeted enemy, standing still: its helmet's collider
  // encloses its head's. A bullet left inside both (the head walked on past
  // the helmet's shell between two frames) is taken by the helmet.
  Node* enemy = engine().Instantiate(engine().Template("prefabs/enemies/enemy_helmet.json"), {0, 0, 0}, Quat(1, 0, 0, 0));
  enemy->GetComponent<StateManager>()->updateState = false;
  Step();
  Node* head = enemy->Find("mixamorig:Hips/mixamorig:Spine/mixamorig:Head");
  ASSERT_NE(head, nullptr);
  auto* helmet = head->GetComponentInChildren<Helmet>();
  ASSERT_NE(helmet, nullptr);
  auto* health = enemy->GetComponent<EnemyHealth>();
  const float helmetBefore = helmet->CurrentValue(), healthBefore = health->CurrentValue();

  // 1 cm inside the head's front face, 4 cm inside the helmet's, flying on forward.
  ShapeDesc box = head->GetComponent<Collider>()->Shape();
  Vec3 from = head->TransformPoint(box.center + Vec3(0, 0.02f, box.size.z / 2 - 0.01f));
  ASSERT_LT(Pose(enemy, "Enemy").At(from).sharp, 0.f);
  Bullet* b = Fire(ShippedBullet(Kind::ChasingEnemy), from, from + Vec3(0, 0, 5), 10, 60, 50, 100);
  Step(2);
  EXPECT_FALSE(b->IsFlying());
  EXPECT_EQ(helmet->CurrentValue(), helmetBefore - 10) << "the helmet takes the bullet's damage";
  EXPECT_EQ(health->CurrentValue(), healthBefore) << "the head behind it is untouched";
  EXPECT_FALSE(health->IsHeadShot());
}

}  // namespace

namespace {

using ShippedArmour = MovingTargets;

TEST_F(ShippedArmour, AShotAtAHelmetedFaceBreaksTheHelmetAndTheNextIsAHeadshot) {
  Node* enemy = engine().Instantiate(engine().Template("prefabs/enemies/enemy_helmet.json"), {0, 0, 0},
                                     math::AngleAxis(180.f, math::Up()));
  enemy->GetComponent<StateManager>()->updateState = false;
  Step();
  Node* head = enemy->Find("mixamorig:Hips/mixamorig:Spine/mixamorig:Head");
  // A broken helmet falls apart and its node goes: held weakly.
  Ref<Helmet> helmet(head->GetComponentInChildren<Helmet>());
  auto* health = enemy->GetComponent<EnemyHealth>();
  ASSERT_TRUE(helmet);
  const float before = health->CurrentValue();
  // From 3 m in front, at the middle of the face, with the player's pistol.
  Vec3 face = head->TransformPoint(head->GetComponent<Collider>()->Shape().center);
  Vec3 muzzle = face + Vec3(0, 0, -3);
  const float damage = helmet->CurrentValue() + 1;

  Bullet* first = Fire(ShippedBullet(Kind::ChasingEnemy), muzzle, face, damage, 60, 50, 100);
  Step(10);
  EXPECT_FALSE(first->IsFlying());
  EXPECT_TRUE(!helmet || helmet->IsDead()) << "the helmet is in front of the face";
  EXPECT_EQ(health->CurrentValue(), before);
  EXPECT_FALSE(health->IsHeadShot());

  Bullet* second = Fire(ShippedBullet(Kind::ChasingEnemy), muzzle, face, damage, 60, 50, 100);
  Step(10);
  EXPECT_FALSE(second->IsFlying());
  EXPECT_TRUE(health->IsHeadShot()) << "with the helmet gone the face is the head's";
  EXPECT_TRUE(health->IsDead()) << "a headshot deals 100";
}

}  // namespace
