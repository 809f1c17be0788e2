#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cmath>

namespace {
bool SplitKeyValue(const std::string& s, std::string& key, std::string& value) {
  auto eq = s.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  key = s.substr(0, eq);
  value = s.substr(eq + 1);
  return true;
}
}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  CLI::App app{"Stillshot: a one-thumb shooter where time stands still while you do."};
  int fps = 0, levels = 0;
  long frames = 0, shotFrame = 0;
  unsigned long long seed = 0, monkey = 0;
  std::vector<std::string> setInt, setFloat;
  app.add_flag("--headless", o.headless, "no window, null renderer");
  auto* fpsOpt = app.add_option("--fps", fps, "fixed real frame time 1/N s (deterministic)")->check(CLI::Range(1, 1000));
  auto* framesOpt = app.add_option("--frames", frames, "quit after N frames")->check(CLI::NonNegativeNumber);
  auto* seedOpt = app.add_option("--seed", seed, "random seed");
  app.add_option("--data-dir", o.dataDir, "where the settings store and analytics queue live");
  app.add_option("--content", o.contentDir, "content root");
  auto* scriptOpt = app.add_option("--input-script", o.inputScript, "drive the pointer from a file")->check(CLI::ExistingFile);
  auto* autoplayOpt = app.add_flag("--autoplay", o.autoplay, "a bot plays with the pointer only");
  auto* monkeyOpt = app.add_option("--monkey", monkey, "random pointer gestures from this seed, for robustness runs");
  monkeyOpt->excludes(autoplayOpt)->excludes(scriptOpt);
  auto* levelsOpt = app.add_option("--levels", levels, "with --autoplay: stop after N finished levels")->check(CLI::PositiveNumber);
  app.add_option("--trace", o.trace, "write one JSON object per frame");
  app.add_option("--screenshot", o.screenshot, "render a frame to a PNG");
  auto* shotOpt = app.add_option("--screenshot-frame", shotFrame, "the frame --screenshot renders")->check(CLI::NonNegativeNumber);
  app.add_option("--preview-level", o.previewLevel, "with --screenshot: a top-down picture of one level template");
  app.add_flag("--reset", o.reset, "delete every stored setting before starting");
  app.add_flag("--startup-times", o.startupTimes, "print to stderr where the start-up went, at the first menu frame");
  app.add_flag("--print-settings", o.printSettings, "print every stored key as JSON, then exit");
  app.add_option("--set-int", setInt, "store KEY=VALUE as an int (repeatable), then exit");
  app.add_option("--set-float", setFloat, "store KEY=VALUE as a float (repeatable), then exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  if (*fpsOpt) o.fps = fps;
  if (*framesOpt) o.frames = frames;
  if (*seedOpt) o.seed = seed;
  if (*levelsOpt) o.levels = levels;
  if (*monkeyOpt) o.monkey = monkey;
  if (*shotOpt) o.screenshotFrame = shotFrame;
  for (auto& s : setInt) {
    std::string k, v;
    char* end = nullptr;
    long n = 0;
    if (SplitKeyValue(s, k, v)) n = std::strtol(v.c_str(), &end, 10);
    if (!end || *end != '\0' || v.empty()) {
      std::fprintf(stderr, "--set-int %s: expected KEY=INTEGER\n", s.c_str());
      return 2;
    }
    o.setInts.emplace_back(k, static_cast<int>(n));
  }
  for (auto& s : setFloat) {
    std::string k, v;
    char* end = nullptr;
    float f = 0;
    if (SplitKeyValue(s, k, v)) f = std::strtof(v.c_str(), &end);
    if (!end || *end != '\0' || v.empty() || !std::isfinite(f)) {
      std::fprintf(stderr, "--set-float %s: expected KEY=NUMBER\n", s.c_str());
      return 2;
    }
    o.setFloats.emplace_back(k, f);
  }
  return std::nullopt;
}
