// Navigation costs: building the mesh of a level and one crowd step.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/navigation.h"

namespace {

// Times two navigation costs on one synthetic level: building a mesh from plain triangles, and
// advancing a crowd across it. Boxes are gathered into one vertex list and one index list, which
// both benchmarks hand to a mesh build. Creating the level stays outside the timed loops, and the
// crowd is spawned and set walking before its timing starts.
struct Level {
  std::vector<Vec3> vertices;
  std::vector<int> indices;

  void Box(Vec3 c, Vec3 size) {
    Vec3 h = size * 0.5f;
    // Indices are offset by the vertices already stored, so boxes can be appended one after
    // another; each adds 8 vertices and 36 indices.
    int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i)
      vertices.push_back(c + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    // The bits of a corner number give its signs: bit 0 is +x, bit 1 +y, bit 2 +z, so corner 5 is
    // (+x, -y, +z). Each row goes round the face's edge, so two triangles sharing f[0] cover it.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (auto& f : faces) {
      Vec3 fc(0);
      for (int k : f) fc += vertices[base + k];
      fc /= 4.f;
      auto tri = [&](int a, int b, int d) {
        Vec3 A = vertices[base + a], B = vertices[base + b], D = vertices[base + d];
        // The rows differ in winding; swapping two corners turns an inward normal outward.
        if (glm::dot(glm::cross(B - A, D - A), fc - c) < 0) std::swap(b, d);
        indices.insert(indices.end(), {base + a, base + b, base + d});
      };
      tri(f[0], f[1], f[2]);
      tri(f[0], f[2], f[3]);
    }
  }
};

/// A 40 m x 40 m floor with 50 crates and walls scattered on it (a fixed
/// pseudo-random layout, so that every run builds the same mesh).
Level FortyByFortyWithFiftyBoxes() {
  Level l;
  l.Box({0, -0.25f, 0}, {40, 0.5f, 40});
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 50; ++i) {
    Vec3 size(0.6f + 3 * next(), 0.5f + 2.5f * next(), 0.6f + 3 * next());
    // Crates are under 3.6 m wide, so centres within 18 m keep them inside the floor's 20 m edge,
    // standing on its top at y = 0.
    Vec3 at(-18 + 36 * next(), size.y / 2, -18 + 36 * next());
    l.Box(at, size);
  }
  return l;
}

}  // namespace

static void BM_BuildNavMesh40x40With50Boxes(benchmark::State& state) {
  Level level = FortyByFortyWithFiftyBoxes();
  NavMesh mesh;
  for (auto _ : state) {
    bool ok = mesh.Build(level.vertices, level.indices);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["polygons"] = static_cast<double>(mesh.PolygonCount());
}
BENCHMARK(BM_BuildNavMesh40x40With50Boxes)->Unit(benchmark::kMillisecond);

static void BM_CrowdStep30Agents(benchmark::State& state) {
  Engine e;
  Level level = FortyByFortyWithFiftyBoxes();
  Navigation& nav = Navigation::Get();
  nav.Build(level.vertices, level.indices);
  // Thirty agents walking back and forth across the level.
  struct Walker {
    NavAgent* agent;
    Vec3 a, b;
    bool toB = true;
  };
  std::vector<Walker> walkers;
  for (int i = 0; i < 30; ++i) {
    float lane = -15 + static_cast<float>(i);
    // The goal mirrors the start, so straight routes cross near the middle: lane -15 heads for x =
    // 15.
    NavHit a = nav.FindNearestPoint({lane, 0, -17}, 3), b = nav.FindNearestPoint({-lane, 0, 17}, 3);
    if (!a.found || !b.found) continue;
    Node* n = e.CreateNode("agent");
    n->SetPosition(a.position);
    walkers.push_back({n->AddComponent<NavAgent>(), a.position, b.position});
  }
  for (auto& w : walkers) w.agent->SetDestination(w.b);
  for (int i = 0; i < 120; ++i) e.Tick(1.f / 60);  // paths found, everyone walking
  for (auto _ : state) {
    nav.Frame(1.f / 60, 1.f / 60);
    // Turning walkers round is kept out of the measured step.
    state.PauseTiming();
    for (auto& w : walkers)
      if (w.agent->RemainingDistance() < 0.5f) {
        // Flipped before use: a walker that has reached b gets false and is sent to a.
        w.toB = !w.toB;
        w.agent->SetDestination(w.toB ? w.b : w.a);
      }
    state.ResumeTiming();
  }
  state.counters["agents"] = static_cast<double>(nav.AgentsOnMesh());
}
BENCHMARK(BM_CrowdStep30Agents)->Unit(benchmark::kMicrosecond);
