// One frame of a level's enemies hunting a moving player: state updates,
// the chase casts, destinations set every frame, the crowd step. Enemies
// start in a ring around the player, within chase range.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "ai/enemy_attack.h"
#include "ai/move_ai.h"
#include "ai/state_manager.h"
#include "combat/enemy.h"
#include "combat/enemy_manager.h"
#include "control/player.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "health/enemy_health.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/store/settings_store.h"

namespace {

// Owns one scene for the length of a benchmark run. The constructor builds it and runs it in,
// Frame() advances it, and the destructor clears the process-wide state so the next enemy count
// starts afresh.
struct Hunt {
  // The process id keeps benchmark processes running side by side out of each other's data.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("stillshot-bench-ai-" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;
  Node* player = nullptr;
  float angle = 0;

  explicit Hunt(int enemies) {
    std::filesystem::create_directories(dir);
    SettingsStore::SetDataDir(dir);
    Reset();
    Random::Seed(3);
    engine = std::make_unique<Engine>();
    Node* floor = engine->CreateNode("Floor");
    floor->layer = 8;
    // A box 1 high centred at -0.5 puts the floor's top at y = 0, the height at which player and
    // enemies are placed.
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    for (int i = 0; i < 12; ++i) {  // cover to walk around and hide behind
      Node* n = engine->CreateNode("Cover");
      n->layer = 8;
      // Twelve steps of 0.52 rad make 6.24, just under a full turn, so the cover rings the scene
      // at radius 11, outside the enemies' 9.
      float a = static_cast<float>(i) * 0.52f;
      n->SetPosition({std::cos(a) * 11, 1, std::sin(a) * 11});
      n->AddComponent<BoxCollider>()->SetSize({1.5f, 2, 0.4f});
    }
    // Built once floor and cover exist but before the player and enemies do, so their bodies are
    // not in the scene it reads.
    Navigation::Get().BuildFromScene();

    auto* game = engine->CreateNode("GameManager")->AddComponent<GameManager>();
    game->gameStatus = GameManager::GameStatus::PLAY;
    player = engine->CreateNode("Player");
    player->tag = "Player";
    auto* body = player->AddComponent<CapsuleCollider>();
    body->SetCenter({0, 0.9f, 0});
    body->SetHeight(1.8f);
    body->SetRadius(0.4f);
    auto* registry = engine->CreateNode("EnemyManager")->AddComponent<EnemyManager>();
    registry->player = Ref<Player>(player->AddComponent<Player>());
    for (int i = 0; i < enemies; ++i) {
      Node* n = engine->CreateNode("Enemy" + std::to_string(i));
      float a = static_cast<float>(i) * 6.2832f / static_cast<float>(enemies);
      n->SetPosition({std::cos(a) * 9, 0, std::sin(a) * 9});
      n->AddComponent<NavAgent>();
      registry->AddEnemy(n->AddComponent<Enemy>());
      n->AddComponent<MoveAI>();
      n->AddComponent<EnemyAttack>();
      n->AddComponent<EnemyHealth>();
      // The player circles at radius 4, so enemies start 5 to 13 units away, well beyond this
      // range.
      n->AddComponent<StateManager>()->attackRange = 2;  // keep them running
    }
    for (int i = 0; i < 60; ++i) Frame();
  }
  ~Hunt() {
    // Goes before the resets and the directory removal; left to member destruction, the engine
    // would outlive both.
    engine.reset();
    Reset();
    SettingsStore::SetDataDir({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static void Reset() {
    GameManager::ResetForTests();
    LevelManager::ResetForTests();
    EnemyManager::ResetForTests();
    Analytics::Shutdown();
  }
  void Frame() {
    angle += 0.01f;
    // Each frame moves the player about 0.04 units (0.01 rad at radius 4), or 2.4 units per
    // simulated second.
    player->SetPosition({std::cos(angle) * 4, 0, std::sin(angle) * 4});
    engine->Tick(1.f / 60);
  }
};

void BM_HuntingFrame(benchmark::State& state) {
  Hunt hunt(static_cast<int>(state.range(0)));
  for (auto _ : state) hunt.Frame();
  state.SetLabel(std::to_string(state.range(0)) + " enemies");
}
BENCHMARK(BM_HuntingFrame)->Arg(3)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace
