// CPU cost of one rendered frame of the busiest shipped level, played in the
// game scene: the draw list alone, then the whole frame sent through the real
// GLES device on an offscreen surface.
//
// The level is l08: 87 authored mesh renderers (the most of any level; l09
// has 63, l10 27) and 7 enemies, each a humanoid rig of primitive parts.
// l09 and l10 have one enemy more but far less geometry, so l08 draws the
// most.
//
// On the software GL driver, vertex work and binning run on the calling
// thread while rasterising runs on the driver's own threads. cpu_time here is
// the benchmark thread alone (build, GL calls, the driver's share on our
// thread); waiting at the driver's sync points (the multisample resolve) is
// in real_time only. BM_LevelFrameFinished adds glFinish to the timed region,
// so its real_time is the whole frame including rasterising. Run with
// GALLIUM_NOOP=1 to see the GL front end's own cost per frame, with neither
// vertex nor pixel work behind it.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "combat/enemy.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/level_properties.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/gl/gl_device.h"
#include "platform/render/render_system.h"
#include "platform/store/settings_store.h"
#include "platform/ui/draw_list.h"
#include "platform/window/sdl_window.h"

namespace {

constexpr int kGameScene = 1;
constexpr const char* kLevelName = "L08";
// With both tutorials finished, level number N plays template N - 3 of l01..l10.
constexpr int kLevelNumber = 10;

/// The offscreen surface, opened once and kept until the process ends:
/// closing it unloads the GL driver mid-run.
SdlWindow* Surface() {
  static SdlWindow* surface = [] {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Pinned to one core, the software driver would rasterise on the calling
    // thread and its pixel work would pass for submission cost. One worker
    // thread keeps it apart (no effect on a hardware driver); a value set
    // by the caller wins.
    SDL_setenv("LP_NUM_THREADS", "1", 0);
    SdlWindow::Options o;
    o.offscreen = true;
    o.vsync = false;
    return SdlWindow::Open(o).release();
  }();
  return surface;
}

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

/// The game scene with the level being played: the play button pressed and
/// a second of play run, so enemies are awake and the interface is the HUD.
class PlayedLevel {
 public:
  explicit PlayedLevel(bool withDevice) {
    // The game's plain log lines would interleave with the table; warnings
    // and errors still show.
    Log::SetEcho(false);
    logSink_ = Log::AddSink([](LogLevel l, const std::string& text) {
      if (l != LogLevel::Line) std::fprintf(stderr, "%s: %s\n", l == LogLevel::Warning ? "warning" : "error", text.c_str());
    });
    dataDir_ = std::filesystem::temp_directory_path() / ("stillshot-bench-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir_);
    SettingsStore::SetDataDir(dataDir_);
    SettingsStore::Get().SetInt("level", kLevelNumber);
    SettingsStore::Get().SetInt("tutotialCount", 2);

    engine_ = std::make_unique<Engine>();
    auto& rs = RenderSystem::Get();
    if (withDevice) {
      SdlWindow* surface = Surface();
      if (!surface) {
        problem_ = "no offscreen GLES context could be made; nothing to measure";
        return;
      }
      if (!surface->Attach(*engine_)) {
        problem_ = "the GLES renderer did not start on the offscreen surface";
        return;
      }
      // Frames are drawn by the benchmark loop, not by the warm-up ticks.
      rs.SetDrawOnlyCaptures(true);
    }
    engine_->LoadSceneNow(kGameScene);
    for (int i = 0; i < 5; ++i) engine_->Tick(1.f / 60.f);
    LevelManager* levels = LevelManager::Instance();
    LevelProperties* level = levels ? levels->currentLevel.get() : nullptr;
    if (!level || level->node()->name != kLevelName) {
      problem_ = std::string("the game scene did not load ") + kLevelName;
      return;
    }
    GameManager::Instance()->StartGame();
    for (int i = 0; i < 60; ++i) engine_->Tick(1.f / 60.f);
    for (const Ref<Enemy>& e : level->enemies)
      if (Enemy* enemy = e.get()) enemies_.push_back(enemy->node());
    if (enemies_.empty()) problem_ = "the level has no enemies left";
  }

  ~PlayedLevel() {
    engine_.reset();
    Log::RemoveSink(logSink_);
    Log::SetEcho(true);
    Analytics::Shutdown();
    SettingsStore::SetDataDir({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  /// Why the frame cannot be measured ("" when it can).
  const std::string& Problem() const { return problem_; }
  Engine& engine() { return *engine_; }
  RenderSystem& render() { return RenderSystem::Get(); }

  /// Enemies animate every frame, so every part's world matrix is rebuilt:
  /// a millimetre's sway of each enemy stands in for their rigs moving.
  void Sway() {
    const float dz = (++frame_ % 2) ? 0.001f : -0.001f;
    for (Node* n : enemies_) n->SetPosition(n->Position() + Vec3(0, 0, dz));
  }

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<Engine> engine_;
  std::vector<Node*> enemies_;
  std::string problem_;
  long frame_ = 0;
  int logSink_ = 0;
};

void ReportDrawList(benchmark::State& state, const FrameDrawList& frame) {
  int visible = 0, casters = 0, outlined = 0;
  for (const DrawItem& it : frame.items) {
    visible += it.visible;
    casters += it.castShadows;
    outlined += it.visible && it.outlined && it.outlineWidth > 0;
  }
  state.counters["items"] = static_cast<double>(frame.items.size());
  state.counters["visible"] = visible;
  state.counters["casters"] = casters;
  state.counters["outlined"] = outlined;
  state.counters["particles"] = static_cast<double>(frame.particles.size());
}

/// (a) The draw list alone: culling, world matrices, outline marking and
/// particle sorting. Needs no GL context.
void BM_LevelDrawList(benchmark::State& state) {
  PlayedLevel level(false);
  if (!level.Problem().empty()) {
    state.SkipWithError(level.Problem().c_str());
    return;
  }
  auto& rs = level.render();
  FrameDrawList frame;
  for (auto _ : state) {
    level.Sway();
    rs.BuildDrawList(frame);
    benchmark::DoNotOptimize(frame.items.data());
  }
  ReportDrawList(state, frame);
}
BENCHMARK(BM_LevelDrawList)->Unit(benchmark::kMicrosecond);

/// (b) The renderer's whole frame, as RenderSystem::Render runs it: the
/// draw list, the interface's list and the device's submission. The driver
/// is never waited for in the timed region beyond its own sync points.
/// Counters split the benchmark thread's CPU time into its three stages.
void RunFrames(benchmark::State& state, bool finish) {
  PlayedLevel level(true);
  if (!level.Problem().empty()) {
    state.SkipWithError(level.Problem().c_str());
    return;
  }
  auto& rs = level.render();
  RenderDevice* device = rs.Device();
  FrameDrawList frame;
  // A few frames first: mesh buffers, targets and the font atlas upload once.
  for (int i = 0; i < 5; ++i) {
    rs.BuildDrawList(frame);
    device->DrawFrame(frame, BuildUiDrawList(level.engine()));
    device->Present();
  }
  glFinish();
  double build = 0, ui = 0, submit = 0;
  for (auto _ : state) {
    level.Sway();
    double t0 = ThreadSeconds();
    rs.BuildDrawList(frame);
    double t1 = ThreadSeconds();
    UiDrawList uiList = BuildUiDrawList(level.engine());
    double t2 = ThreadSeconds();
    device->DrawFrame(frame, uiList);
    device->Present();
    if (finish) glFinish();
    double t3 = ThreadSeconds();
    build += t1 - t0;
    ui += t2 - t1;
    submit += t3 - t2;
  }
  if (!finish) glFinish();  // nothing queued leaks into the next benchmark
  const double n = static_cast<double>(state.iterations());
  state.counters["drawCalls"] = device->LastFrameDrawCalls();
  state.counters["build_us"] = 1e6 * build / n;
  state.counters["ui_us"] = 1e6 * ui / n;
  state.counters["submit_us"] = 1e6 * submit / n;
  ReportDrawList(state, frame);
  state.counters["uiQuads"] = static_cast<double>(BuildUiDrawList(level.engine()).quads.size());
}

void BM_LevelFrameSubmit(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_LevelFrameSubmit)->Unit(benchmark::kMicrosecond);

/// (b) with glFinish at the end of each frame: real_time is the frame as the
/// software driver takes it whole, rasterising included.
void BM_LevelFrameFinished(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_LevelFrameFinished)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
