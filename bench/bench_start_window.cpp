// The real program, windowed, from its start to its first menu frame: what a
// player waits for between tapping the icon and seeing the menu.
//
// BM_WindowedStartToMenu/cold: a fresh data directory every start, so every
// shader program is compiled and linked and every sound rendered (and then kept).
// BM_WindowedStartToMenu/warm: one data directory, filled by a start that is
// not counted, so every program comes from the kept driver binaries and
// every sound from the kept clips.
// BM_WindowedStartFloor: the bare window a start cannot do without
// (support/window_floor.cpp: the video system, a screen-sized window, a GLES
// context with the game's attributes, two cleared frames), from spawn to
// exit: what this machine's display and driver cost before the game does
// anything of its own.
// BM_WindowedStartToMenu/warm_fixed_high: warm, with a fixed frame time
// (--fps 60), which draws at the high tier whatever the machine: the figure
// this benchmark gave before it measured the player's start, kept to compare.
//
// Each start spawns `stillshot --frames 30 --seed 1 --trace <fifo>` with a
// window on $DISPLAY, on the wall clock as a player's start runs, so at the
// tier the game chooses for this machine (low on a software renderer), and
// times, through the named pipe, the trace line
// of the first frame whose status is MENU. first_frame_ms is the time to the
// first trace line; minor_faults and max_rss_mb are the started process's own
// (getrusage of the child), medians over the starts. The driver keeps a shader
// cache of its own (Mesa's under ~/.cache): it is as warm or cold for both
// figures, so the difference between them is this program's cache. Without
// $DISPLAY the benchmark reports an error: scripts/windowed_start.sh starts a
// virtual display and runs it. The binary is found next to the bench
// directory, or at $STILLSHOT_BINARY.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

fs::path Binary() {
  if (const char* env = std::getenv("STILLSHOT_BINARY")) return env;
  std::error_code ec;
  auto self = fs::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "stillshot";
}

struct Start {
  double firstFrameMs = 0, menuMs = -1;
  long minorFaults = 0, maxRssKb = 0;
  std::string problem;
};

Start RunToMenu(const fs::path& binary, const fs::path& work, const fs::path& data, bool fixedHigh) {
  Start out;
  fs::path fifo = work / "trace.fifo";
  fs::remove(fifo);
  if (::mkfifo(fifo.c_str(), 0600) != 0) {
    out.problem = "cannot make the trace pipe";
    return out;
  }
  std::string prog = binary.string(), dataDir = data.string(), trace = fifo.string();
  std::vector<std::string> args{prog, "--frames", "30", "--seed", "1", "--data-dir", dataDir, "--trace", trace};
  if (fixedHigh) args.insert(args.begin() + 1, {"--fps", "60"});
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
  if (FILE* in = std::fopen(trace.c_str(), "r")) {  // blocks until the program opens the trace
    char buf[1 << 16];
    while (std::fgets(buf, sizeof buf, in)) {
      const auto now = Clock::now();
      if (out.menuMs >= 0) continue;  // drain the rest
      auto j = nlohmann::json::parse(buf, nullptr, false);
      if (j.is_discarded()) continue;
      if (out.firstFrameMs == 0) out.firstFrameMs = Ms(now - start);
      if (j["status"].is_string() && j["status"] == "MENU") out.menuMs = Ms(now - start);
    }
    std::fclose(in);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  out.minorFaults = usage.ru_minflt;
  out.maxRssKb = usage.ru_maxrss;
  if (out.menuMs < 0)
    out.problem =
        "no MENU frame in the trace (exit status " + std::to_string(WEXITSTATUS(status)) + "; is there a display?)";
  return out;
}

/// Built beside this benchmark; the same whichever game binary is timed.
fs::path FloorBinary() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path() / "window_floor";
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_WindowedStartToMenu(benchmark::State& state, bool warm, bool fixedHigh) {
  const auto binary = Binary();
  if (!fs::exists(binary)) {
    state.SkipWithError(("no program at " + binary.string() + " (set STILLSHOT_BINARY)").c_str());
    return;
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY: run it through scripts/windowed_start.sh, which starts a virtual one");
    return;
  }
  const fs::path work = fs::temp_directory_path() / ("stillshot-bench-window-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path data = work / "data";
  if (warm) {
    auto primed = RunToMenu(binary, work, data, fixedHigh);
    if (!primed.problem.empty()) {
      state.SkipWithError(primed.problem.c_str());
      return;
    }
  }
  std::vector<double> menu, first, faults, rss;
  for (auto _ : state) {
    if (!warm) fs::remove_all(data);
    Start s = RunToMenu(binary, work, data, fixedHigh);
    if (!s.problem.empty()) {
      state.SkipWithError(s.problem.c_str());
      break;
    }
    state.SetIterationTime(s.menuMs / 1e3);
    menu.push_back(s.menuMs);
    first.push_back(s.firstFrameMs);
    faults.push_back(static_cast<double>(s.minorFaults));
    rss.push_back(static_cast<double>(s.maxRssKb) / 1024.0);
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (menu.empty()) return;
  state.counters["menu_ms_median"] = Median(menu);
  state.counters["menu_ms_min"] = *std::min_element(menu.begin(), menu.end());
  state.counters["menu_ms_max"] = *std::max_element(menu.begin(), menu.end());
  state.counters["first_frame_ms"] = Median(first);
  state.counters["minor_faults"] = Median(faults);
  state.counters["max_rss_mb"] = Median(rss);
}

void BM_WindowedStartFloor(benchmark::State& state) {
  const fs::path floor = FloorBinary();
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY: run it through scripts/windowed_start.sh, which starts a virtual one");
    return;
  }
  std::string prog = floor.string();
  std::vector<double> ms;
  for (auto _ : state) {
    char* argv[] = {prog.data(), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError(("cannot start " + prog).c_str());
      return;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double took = Ms(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the bare window did not open (is there a display?)");
      return;
    }
    state.SetIterationTime(took / 1e3);
    ms.push_back(took);
  }
  if (ms.empty()) return;
  state.counters["shown_ms_median"] = Median(ms);
  state.counters["shown_ms_min"] = *std::min_element(ms.begin(), ms.end());
}

BENCHMARK(BM_WindowedStartFloor)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowedStartToMenu, cold, false, false)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowedStartToMenu, warm, true, false)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowedStartToMenu, warm_fixed_high, true, true)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
