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

void BM_StartToMenu(benchmark::State& state) {
  const auto binary = Binary();
  if (!std::filesystem::exists(binary)) {
    state.SkipWithError(("no program at " + binary.string() + " (set STILLSHOT_BINARY)").c_str());
    return;
  }
  auto dir = std::filesystem::temp_directory_path() / ("stillshot-bench-start-" + std::to_string(::getpid()));
  std::vector<double> menu, first;
  StartUp last;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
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
BENCHMARK(BM_StartToMenu)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
