// Heap allocations per headless frame of the frame benchmark's battle (l06,
// 20 enemies, 100 supplied bullets, the walking stick swung), counted at the
// C library's door: this program replaces malloc and its kin
// (support/alloc_counter.cpp), so physics, navigation, the standard library
// and every other library are counted with the game.
//
// The battle is bench_frame.cpp's, copied: the same level, fight position,
// enemy copies, bullet supply (a fresh clone of the enemies' bullet prefab per
// shot, as a pistol fires it) and thumb. After the warm-up, each measured
// frame counts the Tick alone (allocs_per_tick; the enemies' own shots,
// flashes and hit effects are inside it) and, apart, the supply that clones
// bullets before the tick (supply_allocs_per_clone).
//
// STILLSHOT_ALLOC_SITES=N prints the N most frequent call stacks of the
// tick's allocations after the run (STILLSHOT_ALLOC_FRAMES=M frames each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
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
#include "support/alloc_counter.h"
#include "support/game_session.h"

namespace {

constexpr int kLevel = 6;
constexpr const char* kLevelName = "L06";
/// Where the player stands: the near end of the level's yard, where play
/// meets the fight. The authored enemies stand 7 to 34 m ahead; within their
/// chase range (13.5) they come for the player.
const Vec3 kFightAt(0, 0, 10);
constexpr int kWarmUpFrames = 120;
/// Past the frame benchmark's warm-up, long enough for every supplied bullet
/// of the first volleys to have ended, so storage freed by them is warm.
constexpr int kExtraWarmUpFrames = 480;
constexpr int kMeasuredFrames = 600;
/// Bullets fly at chest height above the mesh.
constexpr float kBulletHeight = 1.2f;
/// Extra enemies stand this far from the player: out of arm's reach, and
/// most within the authored chase range, some just beyond it.
constexpr float kMinEnemyDistance = 5.f, kEnemySpread = 16.f;
/// The stick's thumb: inside the walking zone, swung this far either way.
constexpr float kThumbX = 540.f, kThumbY = 320.f, kSwing = 200.f;
constexpr int kSwingFrames = 15;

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

  /// Supplies bullets and moves the thumb, then runs one frame. With
  /// `counted`, the supply's and the tick's allocations are added up apart.
  void Frame(bool counted = false) {
    if (counted) alloc_count::Open();
    TopUp();
    Thumb();
    if (counted) supply_ = alloc_count::Close();
    if (counted) alloc_count::Open();
    engine().Tick(bench::kFrame);
    if (counted) tick_ = alloc_count::Close();
    ++frame_;
  }
  const alloc_count::Tally& SupplyTally() const { return supply_; }
  const alloc_count::Tally& TickTally() const { return tick_; }
  int Supplied() const { return supplied_; }

  /// Every bullet of the scene, ours and the enemies', closed ones included.
  int AllBullets() { return static_cast<int>(engine().FindAll<Bullet>(true).size()); }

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
  int supplied_ = 0;
  alloc_count::Tally supply_, tick_;
};


void BM_AllocPerTick(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  const int bullets = static_cast<int>(state.range(1));
  Battle battle(enemies, bullets, true);
  if (!battle.Problem().empty()) {
    state.SkipWithError(battle.Problem().c_str());
    return;
  }
  for (int i = 0; i < kExtraWarmUpFrames; ++i) battle.Frame();
  const char* sites = std::getenv("STILLSHOT_ALLOC_SITES");
  alloc_count::SetSampling(sites != nullptr);
  std::uint64_t calls = 0, bytes = 0, other = 0, worst = 0, supplyCalls = 0;
  long allocating = 0;
  const int supplied0 = battle.Supplied();
  for (auto _ : state) {
    battle.Frame(true);
    const alloc_count::Tally& t = battle.TickTally();
    calls += t.calls;
    bytes += t.bytes;
    other += t.otherThreads;
    worst = std::max(worst, t.calls);
    allocating += t.calls > 0;
    supplyCalls += battle.SupplyTally().calls;
  }
  alloc_count::SetSampling(false);
  const double n = static_cast<double>(state.iterations());
  const int clones = battle.Supplied() - supplied0;
  state.counters["allocs_per_tick"] = static_cast<double>(calls) / n;
  state.counters["bytes_per_tick"] = static_cast<double>(bytes) / n;
  state.counters["max_allocs_tick"] = static_cast<double>(worst);
  state.counters["ticks_allocating"] = static_cast<double>(allocating) / n;
  state.counters["other_threads_per_tick"] = static_cast<double>(other) / n;
  state.counters["supply_clones"] = clones;
  state.counters["supply_allocs_per_clone"] = clones ? static_cast<double>(supplyCalls) / clones : 0.0;
  if (sites) {
    const char* frames = std::getenv("STILLSHOT_ALLOC_FRAMES");
    alloc_count::PrintSites(stderr, std::atoi(sites), frames ? std::atoi(frames) : 6);
  }
}
BENCHMARK(BM_AllocPerTick)
    ->ArgNames({"enemies", "bullets"})
    ->Args({20, 100})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
