// The real program, windowed, on the software GL driver: what each frame of
// play costs at each quality tier.
//
// BM_WindowedFrames/<tier> spawns `stillshot --autoplay --seed 1 --frames N
// --quality <tier> --frame-times <file>` with a window on $DISPLAY and no
// fixed frame time, so dynamic resolution adapts as in play; /auto gives no
// tier, and the game picks its own (low on a software renderer). The frame
// times are the program's own measure of each frame's work (the engine's
// tick with its rendering and swap; no frame limiter in it). Reported: the
// median and 95th percentile in ms, the median scale of the 3D picture, and
// the frames counted (the first 60, the start-up's, are left out).
//
// The driver is forced to software (LIBGL_ALWAYS_SOFTWARE=1) and draws with
// as many threads as LP_NUM_THREADS says, which the caller sets along with
// the cores the program may use: scripts/frame_times.sh runs it under a
// virtual display with 1 and 4 threads on 4 pinned cores. The frame count
// is STILLSHOT_BENCH_FRAMES (default 1800, half a minute of play at 60 fps);
// the binary is found next to the bench directory, or at $STILLSHOT_BINARY.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStartFrames = 60;

fs::path Binary() {
  if (const char* env = std::getenv("STILLSHOT_BINARY")) return env;
  std::error_code ec;
  auto self = fs::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "stillshot";
}

long Frames() {
  if (const char* env = std::getenv("STILLSHOT_BENCH_FRAMES")) {
    long n = std::strtol(env, nullptr, 10);
    if (n > static_cast<long>(kStartFrames)) return n;
  }
  return 1800;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

/// Runs the game; returns the exit status, or -1 when it cannot start.
int Play(const fs::path& binary, const std::string& tier, const fs::path& data, const fs::path& times) {
  std::vector<std::string> args{binary.string(), "--autoplay", "--seed", "1",
                                "--frames",      std::to_string(Frames()), "--data-dir", data.string(),
                                "--frame-times", times.string()};
  if (tier != "auto") args.insert(args.end(), {"--quality", tier});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void BM_WindowedFrames(benchmark::State& state, const std::string& tier) {
  const auto binary = Binary();
  if (!fs::exists(binary)) {
    state.SkipWithError(("no program at " + binary.string() + " (set STILLSHOT_BINARY)").c_str());
    return;
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY: run it through scripts/frame_times.sh, which starts a virtual one");
    return;
  }
  const fs::path work = fs::temp_directory_path() / ("stillshot-bench-frames-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  std::vector<double> ms, scale;
  for (auto _ : state) {
    fs::remove_all(work / "data");
    const fs::path times = work / "times.txt";
    int status = Play(binary, tier, work / "data", times);
    if (status != 0) {
      state.SkipWithError(("the game exited with " + std::to_string(status) + " (is there a display?)").c_str());
      break;
    }
    std::ifstream in(times);
    std::string line;
    double total = 0;
    for (std::size_t n = 0; std::getline(in, line); ++n) {
      std::istringstream row(line);
      double t = 0, s = 0;
      std::string name;
      if (!(row >> t >> name >> s) || n < kStartFrames) continue;
      ms.push_back(t);
      scale.push_back(s);
      total += t;
    }
    state.SetIterationTime(total / 1e3);
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (ms.empty()) return;
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["scale"] = Percentile(scale, 0.5);
  state.counters["frames"] = static_cast<double>(ms.size());
}

BENCHMARK_CAPTURE(BM_WindowedFrames, auto, std::string("auto"))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowedFrames, low, std::string("low"))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowedFrames, medium, std::string("medium"))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowedFrames, high, std::string("high"))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
