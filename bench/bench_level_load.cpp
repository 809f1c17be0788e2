// Loading: every shipped level swapped into the running game scene, and the
// real program from its start to its first menu frame.
//
// BM_LevelLoad/<file>: what the game does when a level begins. In the game
// scene (the previous level removed, as the level swap does), the level's
// template is cloned into the scene, every script of the copy created, and
// the navigation mesh built from its ground (with the agents placed on it).
// The template itself is parsed once per process when the game scene loads
// (the level list references every template); that parse is reported apart,
// as parse_ms, from a fresh engine per level (prefabs the level uses
// included).
//
// BM_LevelLoadSweep/<extra nodes>: how loading grows with the size of a
// content file. The file is l06 with a "Clutter" group of the given number
// of extra nodes added (0, 10,000, 40,000, 150,000): piles of 100 under one
// group, each pile a node with 99 boxes, every node with a mesh renderer,
// and every pile's first box named by a reference from the pile (a
// switched-off aim rig), so the load resolves paths as authored content does. It is written to a content root
// of its own (a copy of the shipped one) and, in the running game scene,
// parsed (parse_ms), cloned into the scene with its scripts created
// (clone_ms), and run for its first frame (first_frame_ms); the time is the
// three together. unload_ms is removing it again (untimed). us_per_node is
// the time over the file's node count: flat when loading grows linearly.
//
// BM_StartToMenu: wall-clock time from spawning `stillshot --headless --fps 60
// --frames 30 --trace <fifo>` to reading the trace line of the first frame
// whose status is MENU (the first frame of the game scene). The trace goes
// through a named pipe, so each line is timed as the program writes it.
// first_frame_ms is the time to the first trace line (process start, the
// loading scene, frame 1); loading_frames counts the frames of the loading
// scene, and loading_wait_s is their game time as the trace reports it:
// the loading screen's authored wait (it ends as soon as the analytics SDK
// is ready, at most its controlTime of 5 s; with --fps the program waits
// for the SDK before frame 1, so the screen stays one frame). The binary is
// found next to the bench directory, or at $STILLSHOT_BINARY.
// BM_StartToMenu/cold: a fresh data directory every start (every sound
// rendered, every navigation mesh built); /warm: one directory, filled by a
// start that is not counted (the sounds played from the kept clips, the
// meshes read from the kept tiles).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/nav/navigation.h"
#include "support/game_session.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::vector<std::string> LevelFiles() {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(STILLSHOT_DEFAULT_CONTENT) / "levels"))
    if (e.path().extension() == ".json") out.push_back("levels/" + e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

/// Parse time of one level template on a fresh engine.
double ParseMs(const std::string& file) {
  bench::GameSession fresh("parse");
  auto t0 = Clock::now();
  try {
    fresh.engine().Template(file);
  } catch (const ContentError&) {
    return -1;
  }
  return Ms(Clock::now() - t0);
}

void BM_LevelLoad(benchmark::State& state, const std::string& file) {
  const double parse = ParseMs(file);
  bench::GameSession session("load");
  // Any level will do for the scene; it is removed before the first clone.
  std::string problem = session.LoadGame(1, "L01");
  Node* source = nullptr;
  if (problem.empty()) {
    try {
      source = session.engine().Template(file);
    } catch (const ContentError& e) {
      problem = e.what();
    }
  }
  if (!problem.empty() || !source) {
    state.SkipWithError(problem.empty() ? "no template" : problem.c_str());
    return;
  }
  Engine& e = session.engine();
  LevelManager::Instance()->DestroyLevel();
  e.Tick(bench::kFrame);
  int polygons = 0, agents = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    Node* level = e.Instantiate(source);
    bool mesh = Navigation::Get().HasMesh();
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (!mesh) {
      state.SkipWithError("the level built no navigation mesh");
      break;
    }
    polygons = Navigation::Get().Mesh().PolygonCount();
    agents = Navigation::Get().AgentsOnMesh();
    // Untimed: the copy goes, and its memory with the frame's end.
    e.DestroyImmediate(level);
    e.Tick(bench::kFrame);
  }
  state.counters["parse_ms"] = parse;
  state.counters["polygons"] = polygons;
  state.counters["agents"] = agents;
}

[[maybe_unused]] const bool registered = [] {
  for (const std::string& file : LevelFiles()) {
    std::string name = "BM_LevelLoad/" + std::filesystem::path(file).filename().string();
    benchmark::RegisterBenchmark(name.c_str(), [file](benchmark::State& s) { BM_LevelLoad(s, file); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

/// A content root with a copy of the shipped content and a generated
/// level: l06 with `extra` more nodes. Returns the level's file name. The
/// content is copied, not linked: reads refuse a path that leads out of the
/// content root, links included.
std::string WriteSweepLevel(const std::filesystem::path& root, int extra, int& nodes) {
  const std::filesystem::path shipped(STILLSHOT_DEFAULT_CONTENT);
  std::filesystem::create_directories(root / "generated");
  for (auto& e : std::filesystem::directory_iterator(shipped))
    if (!std::filesystem::exists(root / e.path().filename()))
      std::filesystem::copy(e.path(), root / e.path().filename(), std::filesystem::copy_options::recursive);
  std::ifstream in(shipped / "levels" / "l06.json");
  nlohmann::ordered_json level = nlohmann::ordered_json::parse(in);
  std::function<int(const nlohmann::ordered_json&)> count = [&](const nlohmann::ordered_json& n) {
    int c = 1;
    if (n.contains("children"))
      for (auto& ch : n["children"]) c += count(ch);
    return c;
  };
  nodes = count(level);
  if (extra > 0) {
    const nlohmann::ordered_json box = {{"type", "MeshRenderer"},
                                        {"mesh", "box"},
                                        {"material", {{"color", "#c9c3b8"}, {"specular", 0.08}}}};
    nlohmann::ordered_json clutter = {{"name", "Clutter"}, {"position", {0, 0, 40}}, {"children", nlohmann::ordered_json::array()}};
    ++nodes;
    for (int made = 1, pile = 0; made < extra; ++pile) {
      const std::string name = "Pile" + std::to_string(pile);
      nlohmann::ordered_json p = {{"name", name},
                                  {"position", {pile % 40, 0, pile / 40}},
                                  {"components", {box}},
                                  {"children", nlohmann::ordered_json::array()}};
      ++made;
      for (int i = 0; i < 99 && made < extra; ++i, ++made)
        p["children"].push_back({{"name", "Box" + std::to_string(i)},
                                 {"position", {0, 0.1 * i, 0}},
                                 {"scale", 0.1},
                                 {"components", {box}}});
      // A switched-off aim rig on the pile names its first box: a path
      // resolved at load, as authored references are.
      if (!p["children"].empty())
        p["components"].push_back(
            {{"type", "AimRig"}, {"enabled", false}, {"weight", 0}, {"target", "@Clutter/" + name + "/Box0"}});
      nodes += 1 + static_cast<int>(p["children"].size());
      clutter["children"].push_back(std::move(p));
    }
    level["children"].push_back(std::move(clutter));
  }
  const std::string file = "generated/sweep_" + std::to_string(extra) + ".json";
  std::ofstream(root / file) << level.dump();
  return file;
}

void BM_LevelLoadSweep(benchmark::State& state) {
  const int extra = static_cast<int>(state.range(0));
  auto root = std::filesystem::temp_directory_path() / ("stillshot-bench-sweep-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  int nodes = 0;
  const std::string file = WriteSweepLevel(root, extra, nodes);
  double parse = 0, clone = 0, first = 0, unload = 0;
  {
    bench::GameSession session("sweep");
    Engine& e = session.engine();
    e.SetContentRoot(root);
    std::string problem = session.LoadGame(1, "L01");
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    LevelManager::Instance()->DestroyLevel();
    e.Tick(bench::kFrame);
    for (auto _ : state) {
      // Parsed afresh each time: the template store forgets it first.
      e.SetContentRoot(root);
      auto t0 = Clock::now();
      Node* source = nullptr;
      try {
        source = e.Template(file);
      } catch (const ContentError& err) {
        state.SkipWithError(err.what());
        break;
      }
      auto t1 = Clock::now();
      Node* level = e.Instantiate(source);
      auto t2 = Clock::now();
      e.Tick(bench::kFrame);
      auto t3 = Clock::now();
      state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
      parse = Ms(t1 - t0);
      clone = Ms(t2 - t1);
      first = Ms(t3 - t2);
      e.DestroyImmediate(level);
      e.Tick(bench::kFrame);
      unload = Ms(Clock::now() - t3);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  state.counters["nodes"] = nodes;
  state.counters["parse_ms"] = parse;
  state.counters["clone_ms"] = clone;
  state.counters["first_frame_ms"] = first;
  state.counters["unload_ms"] = unload;
  state.counters["us_per_node"] = (parse + clone + first) * 1e3 / nodes;
}
BENCHMARK(BM_LevelLoadSweep)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(150000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::filesystem::path Binary() {
  if (const char* env = std::getenv("STILLSHOT_BINARY")) return env;
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "stillshot";
}

struct StartUp {
  double firstFrameMs = 0, menuMs = -1;
  long menuFrame = -1;
  int loadingFrames = 0;
  double loadingWait = 0;
  std::string problem;
};

StartUp RunToMenu(const std::filesystem::path& binary, const std::filesystem::path& dir) {
  StartUp out;
  std::filesystem::path fifo = dir / "trace.fifo";
  std::filesystem::remove(fifo);
  if (::mkfifo(fifo.c_str(), 0600) != 0) {
    out.problem = "cannot make the trace pipe";
    return out;
  }
  std::string data = (dir / "data").string(), trace = fifo.string(), prog = binary.string();
  std::vector<std::string> args{prog, "--headless", "--fps", "60", "--frames", "30", "--seed", "1",
                                "--data-dir", data, "--trace", trace};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto start = Clock::now();
  int rc = posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    out.problem = "cannot start " + prog;
    return out;
  }
  // Blocks until the program opens the trace.
  FILE* in = std::fopen(trace.c_str(), "r");
  if (in) {
    char buf[1 << 16];
    while (std::fgets(buf, sizeof buf, in)) {
      const auto now = Clock::now();
      auto j = nlohmann::json::parse(buf, nullptr, false);
      if (j.is_discarded()) continue;
      if (out.firstFrameMs == 0) out.firstFrameMs = Ms(now - start);
      if (out.menuFrame >= 0) continue;  // drain the rest
      if (j["status"].is_string() && j["status"] == "MENU") {
        out.menuMs = Ms(now - start);
        out.menuFrame = j["frame"].get<long>();
      } else {
        ++out.loadingFrames;
        out.loadingWait = j["realTime"].get<double>();
      }
    }
    std::fclose(in);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (out.menuFrame < 0)
    out.problem = "no MENU frame in the trace (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
  return out;
}

void BM_StartToMenu(benchmark::State& state, bool warm) {
  const auto binary = Binary();
  if (!std::filesystem::exists(binary)) {
    state.SkipWithError(("no program at " + binary.string() + " (set STILLSHOT_BINARY)").c_str());
    return;
  }
  auto dir = std::filesystem::temp_directory_path() / ("stillshot-bench-start-" + std::to_string(::getpid()));
  std::vector<double> menu, first;
  StartUp last;
  if (warm) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    last = RunToMenu(binary, dir);  // not counted: it fills the data directory
  }
  for (auto _ : state) {
    if (!warm) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
    }
    last = RunToMenu(binary, dir);
    if (!last.problem.empty()) {
      state.SkipWithError(last.problem.c_str());
      break;
    }
    state.SetIterationTime(last.menuMs / 1e3);
    menu.push_back(last.menuMs);
    first.push_back(last.firstFrameMs);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (menu.empty()) return;
  std::sort(menu.begin(), menu.end());
  std::sort(first.begin(), first.end());
  state.counters["menu_ms_median"] = menu[menu.size() / 2];
  state.counters["menu_ms_max"] = menu.back();
  state.counters["first_frame_ms"] = first[first.size() / 2];
  state.counters["menu_frame"] = static_cast<double>(last.menuFrame);
  state.counters["loading_frames"] = last.loadingFrames;
  state.counters["loading_wait_s"] = last.loadingWait;
}
BENCHMARK_CAPTURE(BM_StartToMenu, cold, false)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToMenu, warm, true)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
