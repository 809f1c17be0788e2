// One headless frame of a shipped level played in the game scene, with every
// script, physics and navigation running, at 5 to 150 enemies and 0 to 2,000
// bullets in flight (the rows below; not every pairing runs).
//
// The level is l06 (five authored enemies, 59 nodes): a corridor opening
// into a 12 m wide yard. The player is set down at the yard's near end, as
// play reaches it, and the fight takes place there. Enemies past the
// authored five are copies of the level's own enemies (each a shipped enemy
// prefab with the level's tuning), set down at random points of the level's
// navigation mesh 5 to 16 m from the player and registered with the enemy registry, so they idle,
// patrol, chase and shoot as in play. The player cannot die and no player
// bullet is ever fired, so the level neither ends nor loses enemies.
//
// Bullets: the game keeps no bullet pool (weapons clone the bullet prefab per
// shot), so the supply does the same: before every frame the enemies' bullet
// prefab is cloned, exactly as a pistol fires it, until the given number of
// supplied bullets is flying; each crosses the level from one random point of
// the mesh toward another at the authored pistol's speed, range and lifetime.
// Bullets the enemies fire themselves come on top (counter `all_bullets`).
//
// The thumb holds the walking stick and swings it left and right twice a
// second, so the player keeps moving and time runs at scale 1; BM_FrameStill
// leaves the stick alone and measures the slow-motion frame.
//
// Time is the Tick alone (manual time); the supply and the stick are outside
// it. median_ms and p95_ms are over the measured frames of one run.
// per_enemy_us is the median's growth per enemy over the 5-enemy run at the
// same bullet count, per_bullet_us per bullet over the 0-bullet run at the
// same enemy count (both need the smaller run to have run first in the same
// process, as the default order does). Past 20 enemies, enemy_cost_growth is
// the cost of one more enemy from 20 on over its cost from 5 to 20: how much
// worse than linear the crowd gets.
//
// bare_step_us is one stepSimulation of the same Bullet world alone (after
// the measured frames, at the frame's physics step length), the floor of what
// physics can cost; ratio_to_bare_step is the frame's median over it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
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
#include "support/game_session.h"

namespace {

constexpr int kLevel = 6;
constexpr const char* kLevelName = "L06";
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
/// Bare Bullet steps timed for bare_step_us.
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
    e.Tick(bench::kFrame);  // the copies start

    GameManager::Instance()->StartGame();
    // The press lands alone: the stick's ring centres where it went down.
    if (moving_) Input::Get().Press(Vec2(kThumbX, kThumbY));
    e.Tick(bench::kFrame);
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

  /// Supplies bullets and moves the thumb (untimed), then runs one frame and
  /// returns its seconds.
  double Frame() {
    TopUp();
    Thumb();
    auto t0 = std::chrono::steady_clock::now();
    engine().Tick(bench::kFrame);
    auto t1 = std::chrono::steady_clock::now();
    ++frame_;
    return std::chrono::duration<double>(t1 - t0).count();
  }

  /// Every bullet of the scene, ours and the enemies', closed ones included.
  int AllBullets() { return static_cast<int>(engine().FindAll<Bullet>(true).size()); }

  /// Median seconds of one step of the Bullet world as it stands, alone: no
  /// sync with the scene, no script, no query.
  double BareStep() {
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
    }
  }

  void Thumb() {
    if (!moving_) return;
    // Starts half a swing in, so the player sways about its start.
    int phase = ((frame_ + kSwingFrames / 2) / kSwingFrames) % 2;
    float x = kThumbX + (phase ? -kSwing : kSwing);
    Input::Get().Move(Vec2(x, kThumbY));
  }

  bench::GameSession session_;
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
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  k = std::min(k, v.size() - 1);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

/// Medians of earlier runs, by (enemies, bullets), for the growth counters.
std::map<std::pair<int, int>, double>& Medians() {
  static std::map<std::pair<int, int>, double> m;
  return m;
}

void RunFrames(benchmark::State& state, bool moving) {
  const int enemies = static_cast<int>(state.range(0));
  const int bullets = static_cast<int>(state.range(1));
  Battle battle(enemies, bullets, moving);
  if (!battle.Problem().empty()) {
    state.SkipWithError(battle.Problem().c_str());
    return;
  }
  std::vector<double> ms;
  ms.reserve(kMeasuredFrames);
  double scale = 0, flying = 0;
  const long steps0 = battle.PhysicsSteps();
  for (auto _ : state) {
    double s = battle.Frame();
    state.SetIterationTime(s);
    ms.push_back(1e3 * s);
    scale += battle.engine().time().timeScale;
    flying += battle.Flying();
  }
  const double n = static_cast<double>(state.iterations());
  const double median = Percentile(ms, 0.5);
  state.counters["median_ms"] = median;
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["time_scale"] = scale / n;
  state.counters["steps_per_frame"] = static_cast<double>(battle.PhysicsSteps() - steps0) / n;
  state.counters["flying"] = flying / n;
  state.counters["all_bullets"] = battle.AllBullets();
  const double bare = 1e3 * battle.BareStep();
  state.counters["bare_step_us"] = 1e3 * bare;
  state.counters["ratio_to_bare_step"] = bare > 0 ? median / bare : 0;
  if (!moving) return;
  auto& medians = Medians();
  medians[{enemies, bullets}] = median;
  if (auto it = medians.find({5, bullets}); enemies > 5 && it != medians.end())
    state.counters["per_enemy_us"] = 1e3 * (median - it->second) / (enemies - 5);
  auto five = medians.find({5, bullets}), twenty = medians.find({20, bullets});
  if (enemies > 20 && five != medians.end() && twenty != medians.end() && twenty->second > five->second) {
    const double early = (twenty->second - five->second) / 15, late = (median - twenty->second) / (enemies - 20);
    state.counters["enemy_cost_growth"] = late / early;
  }
  if (auto it = medians.find({enemies, 0}); bullets > 0 && it != medians.end())
    state.counters["per_bullet_us"] = 1e3 * (median - it->second) / bullets;
}

void BM_Frame(benchmark::State& state) { RunFrames(state, true); }
/// Every enemy count at 0 and 100 bullets, the heavier bullet counts at a
/// few; each enemy count's rows run together, fewest bullets first, so the
/// growth counters find the runs they compare against.
void FrameRows(benchmark::internal::Benchmark* b) {
  const std::map<int, std::vector<int>> rows{
      {5, {0, 100, 500, 2000}}, {20, {0, 100, 500, 2000}}, {50, {0, 100, 500}},
      {100, {0, 100}},          {150, {0, 100, 500, 2000}},
  };
  for (const auto& [enemies, bullets] : rows)
    for (int n : bullets) b->Args({enemies, n});
}

BENCHMARK(BM_Frame)
    ->ArgNames({"enemies", "bullets"})
    ->Apply(FrameRows)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// The player standing still: time eases down to the slow-motion scale.
/// Physics still steps about as often per frame (the step length shrinks
/// with the scale); bullets and agents crawl.
void BM_FrameStill(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_FrameStill)
    ->ArgNames({"enemies", "bullets"})
    ->Args({20, 100})
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
