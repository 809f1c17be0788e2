// CPU cost of building one frame's draw list: a level of 300 objects and 20
// characters (each a rig of primitive parts), a sun with shadows, outlines on
// the enemies that hunt the player and a few effect bursts.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/outline.h"
#include "platform/render/particles.h"
#include "platform/render/post_process.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"

namespace {

// Measures how long the render system takes to turn a populated scene into a draw list, once with
// the scene at rest and once with the characters moving. The level is assembled from primitive
// meshes by fixed arithmetic rather than random numbers, so each run sees the same layout. Both
// benchmarks build it before timing and then refill a single frame object on every iteration.
const char* kMeshes[] = {"box", "box", "box", "wedge", "cylinder", "sphere"};

Node* Part(Engine& e, Node* parent, const char* name, const char* mesh, Vec3 at, Vec3 scale) {
  Node* n = e.CreateNode(name, parent);
  n->SetLocalPosition(at);
  n->SetLocalScale(scale);
  n->AddComponent<SkinnedMeshRenderer>()->mesh = mesh;
  return n;
}

/// A humanoid of 15 parts under hips and spine, as the game's characters are built.
Node* Character(Engine& e, Vec3 at) {
  Node* root = e.CreateNode("Enemy");
  root->SetPosition(at);
  Node* hips = e.CreateNode("Hips", root);
  // Root, hips and spine carry no mesh; they only position the parts. Offsets add up along the
  // chain, so the head sits at 1 + 0.25 + 0.6 = 1.85 above the root.
  hips->SetLocalPosition({0, 1, 0});
  Node* spine = e.CreateNode("Spine", hips);
  spine->SetLocalPosition({0, 0.25f, 0});
  Part(e, hips, "Pelvis", "box", {0, 0, 0}, {0.35f, 0.2f, 0.2f});
  Part(e, spine, "Chest", "box", {0, 0.2f, 0}, {0.45f, 0.45f, 0.25f});
  Part(e, spine, "Armour", "box", {0, 0.2f, 0.05f}, {0.5f, 0.4f, 0.3f});
  Part(e, spine, "mixamorig:Head", "sphere", {0, 0.6f, 0}, {0.25f, 0.28f, 0.25f});
  Part(e, spine, "Helmet", "sphere", {0, 0.68f, 0}, {0.3f, 0.2f, 0.3f});
  // Mirrors five limb parts across x, which with the five above makes 15.
  for (float side : {-1.f, 1.f}) {
    Part(e, spine, "UpperArm", "capsule", {0.3f * side, 0.25f, 0}, {0.1f, 0.15f, 0.1f});
    Part(e, spine, "LowerArm", "capsule", {0.3f * side, -0.05f, 0}, {0.09f, 0.14f, 0.09f});
    Part(e, spine, "Hand", "box", {0.3f * side, -0.25f, 0}, {0.08f, 0.1f, 0.05f});
    Part(e, hips, "UpperLeg", "capsule", {0.12f * side, -0.3f, 0}, {0.12f, 0.2f, 0.12f});
    Part(e, hips, "LowerLeg", "capsule", {0.12f * side, -0.7f, 0}, {0.1f, 0.2f, 0.1f});
  }
  return root;
}

struct Level {
  Engine engine;
  std::vector<Node*> characters;
  Level() {
    Node* cam = engine.CreateNode("Main Camera");
    cam->tag = "MainCamera";
    cam->SetPosition({0, 1.6f, -2});
    cam->AddComponent<Camera>()->fieldOfView = 50;
    Node* sun = engine.CreateNode("Sun");
    sun->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    engine.CreateNode("Volume")->AddComponent<PostProcessVolume>();
    // A 60 m run, 6 m wide: walls, floor tiles, cover and props.
    for (int i = 0; i < 300; ++i) {
      Node* n = engine.CreateNode("Prop");
      float z = static_cast<float>(i % 60);
      // Steps of 7 modulo 13 scatter props over 13 columns from -3 to 3. Prop 61 gives 427 % 13 =
      // 11, so x = 2.5 at z = 1. The five props sharing a z land in different columns.
      float x = static_cast<float>((i * 7) % 13) * 0.5f - 3.f;
      n->SetPosition({x, static_cast<float>(i % 3) * 0.5f, z});
      n->SetLocalScale({1, 1 + static_cast<float>(i % 4), 1});
      n->AddComponent<MeshRenderer>()->mesh = kMeshes[i % 6];
    }
    for (int i = 0; i < 20; ++i) {
      // Characters cycle through five columns, from z = 8 to z = 55.5.
      Node* c = Character(engine, {static_cast<float>(i % 5) - 2.f, 0, 8.f + 2.5f * static_cast<float>(i)});
      // Picks characters 0, 4, 8, 12 and 16, so five of the twenty are outlined.
      if (i % 4 == 0) c->AddComponent<Outline>();
      characters.push_back(c);
    }
    for (int i = 0; i < 5; ++i) {
      Node* fx = engine.CreateNode("Sparks");
      fx->SetPosition({0, 1, 5.f + 4.f * static_cast<float>(i)});
      fx->AddComponent<ParticleSystem>()->burstCount = 20;
    }
    // The only tick: the timed loops call no engine tick, so simulation work stays out of their
    // figures.
    engine.Tick(1.f / 60.f);
  }
};

void BM_BuildDrawList(benchmark::State& state) {
  Level level;
  auto& rs = RenderSystem::Get();
  // Declared outside the loop so the same object is passed to each build; the counters below
  // describe the last one.
  FrameDrawList frame;
  for (auto _ : state) {
    rs.BuildDrawList(frame);
    benchmark::DoNotOptimize(frame.items.data());
  }
  state.counters["items"] = static_cast<double>(frame.items.size());
  state.counters["particles"] = static_cast<double>(frame.particles.size());
}
BENCHMARK(BM_BuildDrawList);

/// Every character walks each frame, so all their parts' matrices are rebuilt.
void BM_BuildDrawListCharactersMoving(benchmark::State& state) {
  Level level;
  auto& rs = RenderSystem::Get();
  FrameDrawList frame;
  float t = 0;
  for (auto _ : state) {
    t += 1.f / 60.f;
    // Moving the root is enough to shift all 15 parts. The sine steps cancel over a full cycle, so
    // a character sways within about 1.2 m instead of drifting out of the level. These moves are
    // part of the measured time.
    for (Node* c : level.characters) c->SetPosition(c->Position() + Vec3(0, 0, 0.01f * std::sin(t)));
    rs.BuildDrawList(frame);
    benchmark::DoNotOptimize(frame.items.data());
  }
  state.counters["items"] = static_cast<double>(frame.items.size());
}
BENCHMARK(BM_BuildDrawListCharactersMoving);

}  // namespace
