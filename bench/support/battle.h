#pragma once
// The battle the frame benchmarks share: shipped level l05 (Cover rows)
// played in the game scene, with every script, physics and navigation
// running.
//
// The level has five authored enemies and 59 nodes: a corridor opening into
// a 12 m wide yard. The player is set down at the yard's near end, as play
// reaches it, and the fight takes place there. Enemies past the authored
// five are copies of the level's own enemies (each a shipped enemy prefab
// with the level's tuning), set down at random points of the level's
// navigation mesh 5 to 16 m from the player and registered with the enemy
// registry, so they idle, patrol, chase and shoot as in play. The player
// cannot die and no player bullet is ever fired, so the level neither ends
// nor loses enemies.
//
// Bullets: the game keeps no bullet pool (weapons clone the bullet prefab per
// shot), so the supply does the same: before every frame the enemies' bullet
// prefab is cloned, exactly as a pistol fires it, until the given number of
// supplied bullets is flying; each crosses the level from one random point of
// the mesh toward another at the authored pistol's speed, range and lifetime.
// Bullets the enemies fire themselves come on top.
//
// With `moving`, the thumb holds the walking stick and swings it left and
// right twice a second, so the player keeps moving and time runs at scale 1;
// without, the stick is left alone and time eases into slow motion.
#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "combat/enemy.h"
#include "combat/enemy_manager.h"
#include "combat/pistol.h"
#include "health/player_health.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"
#include "game_session.h"

namespace bench {

constexpr int kLevel = 5;
constexpr const char* kLevelName = "L05";
/// Where the player stands: the near end of the level's yard, where play
/// meets the fight. The authored enemies stand 7 to 34 m ahead; within their
/// chase range (13.5) they come for the player.
const Vec3 kFightAt(0, 0, 10);
constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 600;
/// Bullets fly at chest height above the mesh.
constexpr float kBulletHeight = 1.2f;
/// Extra enemies stand this far from the player: out of arm's reach, and
/// most within the authored chase range, some just beyond it.
constexpr float kMinEnemyDistance = 5.f, kEnemySpread = 16.f;
/// The stick's thumb: inside the walking zone, swung this far either way.
constexpr float kThumbX = 540.f, kThumbY = 320.f, kSwing = 200.f;
constexpr int kSwingFrames = 15;
/// Repeated Bullet steps timed for repeated_step_us.
constexpr int kBareSteps = 200;

/// Counts the physics steps that run (scripts' OnPhysicsStep runs once per step).
class StepCounter : public Script {
 public:
  long steps = 0;
  void OnPhysicsStep() override { ++steps; }
};

class Battle {
 public:
  Battle(int enemies, int bullets, bool moving) : session_("frame"), bullets_(bullets), moving_(moving) {
    problem_ = session_.LoadGame(kLevel, kLevelName);
    if (!problem_.empty()) return;
    Engine& e = session_.engine();
    LevelProperties* level = session_.Level();
    EnemyManager* registry = EnemyManager::Instance();
    if (!registry || !registry->player.get()) {
      problem_ = "the enemy registry has no player";
      return;
    }
    player_ = registry->player->node();
    player_->SetPosition(kFightAt);
    if (auto* health = player_->GetComponentInChildren<PlayerHealth>(true)) {
      health->maxHealth = 1e12f;
      health->SetHealth(1e12f);
    } else {
      problem_ = "the player has no health";
      return;
    }
    Pistol* pistol = level->node()->GetComponentInChildren<Pistol>(true);
    if (!pistol || !pistol->bulletTemplate.get()) {
      problem_ = "no enemy of the level carries a pistol";
      return;
    }
    bullet_ = pistol->bulletTemplate.get();
    speed_ = pistol->bulletSpeed;
    range_ = pistol->bulletRange;
    lifetime_ = pistol->bulletLifetime;
    damage_ = pistol->bulletDamage;

    std::vector<Node*> authored;
    for (const Ref<Enemy>& r : level->enemies)
      if (Enemy* enemy = r.get()) authored.push_back(enemy->node());
    if (authored.empty() || static_cast<int>(authored.size()) > enemies) {
      problem_ = "the level's enemies do not fit the count";
      return;
    }
    SamplePoints(authored);
    if (points_.size() < 16) {
      problem_ = "too few points on the navigation mesh";
      return;
    }
    std::uniform_real_distribution<float> yaw(0, 360), off(-kEnemySpread, kEnemySpread);
    Navigation& nav = Navigation::Get();
    for (int i = static_cast<int>(authored.size()); i < enemies;) {
      NavHit hit = nav.FindNearestPoint(kFightAt + Vec3(off(rng_), 0, off(rng_)), 2.f);
      float d = hit.found ? math::Distance(hit.position, kFightAt) : 0.f;
      if (d < kMinEnemyDistance || d > kEnemySpread) continue;
      Node* copy = e.Instantiate(authored[static_cast<std::size_t>(i) % authored.size()], hit.position,
                                 math::FromEuler(Vec3(0, yaw(rng_), 0)));
      if (Enemy* enemy = copy ? copy->GetComponent<Enemy>() : nullptr) registry->AddEnemy(enemy);
      ++i;
    }
    counter_ = e.CreateNode("StepCounter")->AddComponent<StepCounter>();
    e.Tick(kFrame);  // the copies start

    GameManager::Instance()->StartGame();
    // The press lands alone: the stick's ring centres where it went down.
    if (moving_) Input::Get().Press(Vec2(kThumbX, kThumbY));
    e.Tick(kFrame);
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    if (GameManager::Instance()->gameStatus != GameManager::GameStatus::PLAY)
      problem_ = std::string("the level stopped playing: ") + GameStatusName(GameManager::Instance()->gameStatus);
    else if (static_cast<int>(registry->Enemies().size()) != enemies)
      problem_ = "the registry holds " + std::to_string(registry->Enemies().size()) + " enemies";
  }

  const std::string& Problem() const { return problem_; }
  Engine& engine() { return session_.engine(); }
  long PhysicsSteps() const { return counter_->steps; }
  int Flying() const { return static_cast<int>(shots_.size()); }

  /// What comes before a frame and is not the game's: bullets supplied up
  /// to the count, the thumb moved.
  void Prepare() {
    TopUp();
    Thumb();
  }
  /// The game's frame alone.
  void Tick() {
    physics_detail::WorldImpl& world = PhysicsWorld::Get().Internals();
    const long before = world.stepsTaken;
    engine().Tick(kFrame);
    ++frame_;
    // A frame of one step tells that step's length (two steps would tell only the last).
    if (world.stepsTaken == before + 1 && gameSteps_.size() < gameSteps_.capacity())
      gameSteps_.push_back(world.bulletStepSeconds);
  }
  /// Prepare (untimed), then one frame; returns the frame's seconds.
  double Frame() {
    Prepare();
    auto t0 = std::chrono::steady_clock::now();
    Tick();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
  }
  /// Bullets supplied so far.
  int Supplied() const { return supplied_; }

  /// Every bullet of the scene, ours and the enemies', closed ones included.
  int AllBullets() { return static_cast<int>(engine().FindAll<Bullet>(true).size()); }

  /// Forgets the game's steps timed so far (the warm-up's).
  void ForgetSteps() { gameSteps_.clear(); }
  /// Median seconds of Bullet's own part of the game's steps since
  /// ForgetSteps: the stepSimulation call alone, on the world exactly as the
  /// game steps it (its bodies, its pairs, what moved since the last step,
  /// its step length), without the sync, the scripts or the queries.
  double GameStep() {
    if (gameSteps_.empty()) return 0;
    std::vector<double> s = gameSteps_;
    std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), s.end());
    return s[s.size() / 2];
  }

  /// Median seconds of one step of the Bullet world as it stands, stepped
  /// again and again with nothing moved in between (so the bounds and pairs
  /// of the game's moving bodies stay put, and the world sits in the cache):
  /// less than what the game's steps cost, kept to show the difference.
  double RepeatedStep() {
    btDiscreteDynamicsWorld& world = *PhysicsWorld::Get().Internals().world;
    const float dt = engine().time().fixedDeltaTime;
    std::vector<double> s;
    s.reserve(kBareSteps);
    for (int i = 0; i < kBareSteps; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      world.stepSimulation(dt, 0, dt);
      auto t1 = std::chrono::steady_clock::now();
      s.push_back(std::chrono::duration<double>(t1 - t0).count());
    }
    std::nth_element(s.begin(), s.begin() + kBareSteps / 2, s.end());
    return s[kBareSteps / 2];
  }

 private:
  /// Points spread over the level's mesh: around each authored enemy, whose
  /// positions run the length of the level, and around the player's start.
  void SamplePoints(const std::vector<Node*>& authored) {
    Navigation& nav = Navigation::Get();
    std::vector<Vec3> centres{player_->Position()};
    for (Node* n : authored) centres.push_back(n->Position());
    std::uniform_real_distribution<float> off(-5, 5);
    for (int i = 0; i < 512; ++i) {
      Vec3 c = centres[static_cast<std::size_t>(i) % centres.size()];
      NavHit hit = nav.FindNearestPoint(c + Vec3(off(rng_), 0, off(rng_)), 2.f);
      if (hit.found) points_.push_back(hit.position);
    }
  }

  std::size_t Pick() { return std::uniform_int_distribution<std::size_t>(0, points_.size() - 1)(rng_); }

  void TopUp() {
    std::erase_if(shots_, [](const Ref<Bullet>& b) { return !b.get() || !b->IsFlying(); });
    Engine& e = engine();
    const Quat identity(1, 0, 0, 0);
    while (static_cast<int>(shots_.size()) < bullets_) {
      Vec3 from = points_[Pick()], to = points_[Pick()];
      if (math::Distance(from, to) < 3.f) continue;
      from.y += kBulletHeight;
      to.y += kBulletHeight;
      Node* clone = e.Instantiate(bullet_->node(), from, identity);
      Bullet* b = clone ? clone->GetComponent<Bullet>() : nullptr;
      if (!b) break;
      b->SetBullet(damage_, speed_, range_, lifetime_, to);
      shots_.emplace_back(b);
      ++supplied_;
    }
  }

  void Thumb() {
    if (!moving_) return;
    // Starts half a swing in, so the player sways about its start.
    int phase = ((frame_ + kSwingFrames / 2) / kSwingFrames) % 2;
    float x = kThumbX + (phase ? -kSwing : kSwing);
    Input::Get().Move(Vec2(x, kThumbY));
  }

  GameSession session_;
  int bullets_;
  bool moving_;
  std::string problem_;
  Node* player_ = nullptr;
  StepCounter* counter_ = nullptr;
  Bullet* bullet_ = nullptr;
  float speed_ = 0, range_ = 0, lifetime_ = 0, damage_ = 0;
  std::vector<Vec3> points_;
  std::vector<Ref<Bullet>> shots_;
  std::mt19937 rng_{12345};
  long frame_ = 0;
  int supplied_ = 0;
  std::vector<double> gameSteps_ = Reserved(4 * kMeasuredFrames);

  static std::vector<double> Reserved(std::size_t n) {
    std::vector<double> v;
    v.reserve(n);
    return v;
  }
};

}  // namespace bench
