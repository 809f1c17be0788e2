// Query cost against a level-sized world: 200 static boxes (walls, crates,
// the floor) and 1,000 casts per iteration, as bullets, line-of-sight checks
// and chase casts make them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/physics.h"

namespace {

// Times batches of 1,000 sphere casts or ray casts against a fixed field of box colliders.
// Building the level seeds the random generator, places the boxes, prepares the casts and syncs
// the physics world, all before the timed loop. Origins and directions are parallel lists, so
// index i in both describes one cast.
struct Level {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::vector<Vec3> origins, directions;

  Level() {
    Random::Seed(7);
    Node* floor = engine->CreateNode("Floor");
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    // Starts at 1 because the floor is the first of the 200 boxes.
    for (int i = 1; i < 200; ++i) {
      Node* n = engine->CreateNode("Box");
      n->layer = i % 3 == 0 ? 9 : 8;
      n->SetPosition({Random::Range(-28, 28), Random::Range(0, 3), Random::Range(-28, 28)});
      n->SetEulerAngles({0, Random::Range(0, 360), 0});
      n->AddComponent<BoxCollider>()->SetSize({Random::Range(0.3f, 4), Random::Range(0.5f, 3), Random::Range(0.3f, 4)});
    }
    for (int i = 0; i < 1000; ++i) {
      origins.push_back({Random::Range(-28, 28), Random::Range(0.2f, 2.5f), Random::Range(-28, 28)});
      Vec3 d = Random::OnUnitSphere();
      // Flattens the casts towards the horizontal: a 45 degree climb becomes about 11. The vector
      // is not rescaled afterwards.
      d.y *= 0.2f;
      directions.push_back(d);
    }
    // Nothing ticks the engine here, so the placed colliders are synced explicitly, once all are
    // in position.
    PhysicsWorld::Get().Sync();
  }
};

void BM_SphereCasts1000(benchmark::State& state) {
  Level level;
  const float radius = static_cast<float>(state.range(0)) / 1000.f;
  // A second argument of 0 selects the unlimited cast.
  const float length = state.range(1) > 0 ? static_cast<float>(state.range(1)) : PhysicsWorld::kNoLimit;
  PhysicsWorld& world = PhysicsWorld::Get();
  int hits = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < level.origins.size(); ++i)
      hits += world.SphereCast(level.origins[i], radius, level.directions[i], length).has_value();
  }
  // Hits add up over all iterations, so dividing gives the mean per batch: 1,200 hits in 4
  // iterations report 300.
  state.counters["hits_per_1000"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
}
// Bullets (radius 0.025 over a frame's 5 units), chase casts (0.25 over 7),
// line of sight (0.01 without limit).
BENCHMARK(BM_SphereCasts1000)->Args({25, 5})->Args({250, 7})->Args({10, 0})->Unit(benchmark::kMicrosecond);

void BM_RayCasts1000(benchmark::State& state) {
  Level level;
  PhysicsWorld& world = PhysicsWorld::Get();
  for (auto _ : state)
    for (std::size_t i = 0; i < level.origins.size(); ++i)
      benchmark::DoNotOptimize(world.RayCast(level.origins[i], level.directions[i], 100.f));
}
// With 1,000 casts per iteration, the microseconds shown read as nanoseconds per cast.
BENCHMARK(BM_RayCasts1000)->Unit(benchmark::kMicrosecond);

}  // namespace
