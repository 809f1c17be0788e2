/*
 * Fills Options from the command line. The parser library handles flag names, exclusions and help,
 * while numeric values arrive as text and are checked afterwards through the strict parsers. The
 * first error prints one line and ends with exit code 2, so the Options may be partly filled
 * whenever a code is returned.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <climits>
#include <cstdio>
#include <limits>
#include <tuple>
#include <type_traits>

#include "app/number_flags.h"

namespace {
// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". An empty key is refused here;
// an empty value passes and is then refused by the number parsers.
bool SplitKeyValue(const std::string& s, std::string& key, std::string& value) {
  auto eq = s.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  key = s.substr(0, eq);
  value = s.substr(eq + 1);
  return true;
}
}  // namespace

// Returns nothing when the program should go on, otherwise the exit code to end with.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  CLI::App app{"Stillshot: a one-thumb shooter where time stands still while you do."};
  app.set_version_flag("--version", "stillshot " STILLSHOT_VERSION);
  // Numbers are taken as text and read here, strictly: the parser's own
  // conversions wrap a negative seed and saturate a long one.
  std::string fps, levels, frames, shotFrame, seed, monkey, icon, quality;
  std::vector<std::string> setInt, setFloat;
  app.add_flag("--headless", o.headless, "no window, null renderer");
  // The returned option pointers are kept to ask later whether the flag was given; if it was not,
  // the field in `o` keeps its default.
  auto* fpsOpt = app.add_option("--fps", fps, "fixed real frame time 1/N s (deterministic)");
  auto* framesOpt = app.add_option("--frames", frames, "quit after N frames");
  auto* seedOpt = app.add_option("--seed", seed, "random seed");
  app.add_option("--data-dir", o.dataDir, "where the settings store and analytics queue live");
  app.add_option("--content", o.contentDir, "content root");
  auto* scriptOpt = app.add_option("--input-script", o.inputScript, "drive the pointer from a file")->check(CLI::ExistingFile);
  auto* autoplayOpt = app.add_flag("--autoplay", o.autoplay, "a bot plays with the pointer only");
  std::string skill = "expert";
  app.add_option("--autoplay-skill", skill, "with --autoplay: expert (perfect play) or human (a seeded person)")
      ->check(CLI::IsMember({"expert", "human"}));
  auto* monkeyOpt = app.add_option("--monkey", monkey, "random pointer gestures from this seed, for robustness runs");
  // The monkey, the bot and the script file each drive the pointer, so the monkey cannot be
  // combined with either of the others.
  monkeyOpt->excludes(autoplayOpt)->excludes(scriptOpt);
  auto* levelsOpt = app.add_option("--levels", levels, "with --autoplay: stop after N finished levels");
  app.add_option("--trace", o.trace, "write one JSON object per frame");
  app.add_option("--screenshot", o.screenshot, "render a frame to a PNG");
  auto* shotOpt = app.add_option("--screenshot-frame", shotFrame, "the frame --screenshot renders");
  auto* iconOpt = app.add_option("--icon", icon, "with --screenshot: write the frame's centre square at NxN pixels (an application icon)");
  bool fullscreen = false, windowed = false;
  auto* fullOpt = app.add_flag("--fullscreen", fullscreen, "open fullscreen (the default on a portrait display)");
  app.add_flag("--windowed", windowed, "open a window (the default on a landscape display)")->excludes(fullOpt);
  app.add_option("--preview-level", o.previewLevel, "with --screenshot: a top-down picture of one level template");
  app.add_flag("--reset", o.reset, "delete every stored setting before starting");
  app.add_flag("--startup-times", o.startupTimes, "print to stderr where the start-up went, at the first menu frame");
  auto* qualityOpt = app.add_option("--quality", quality, "force a rendering tier: low, medium or high");
  app.add_option("--frame-times", o.frameTimes, "write each frame's work time, tier and picture scale to a file");
  app.add_flag("--print-settings", o.printSettings, "print every stored key as JSON, then exit");
  app.add_option("--audio-out", o.audioOut, "write what the game played to this WAV (16-bit PCM)");
  app.add_option("--render-sound", o.renderSound, "render one sound of content/sounds/ to a WAV, then exit")
      ->expected(2)
      ->type_name("NAME FILE");
  std::string renderScale;
  auto* scaleOpt = app.add_option("--render-scale", renderScale,
                                  "with --render-sound: as the game plays it at this time scale (0.05 is slow motion)");
  app.add_option("--set-int", setInt, "store KEY=VALUE as an int (repeatable), then exit");
  app.add_option("--set-float", setFloat, "store KEY=VALUE as a float (repeatable), then exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests arrive here as well; exit prints their text and returns 0 for
    // them, and a nonzero code for real errors.
    return app.exit(e);
  }
  o.humanSkill = skill == "human";
  auto error = [](const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return 2;
  };
  // Returns 0 on success, so a call can sit in an `if` that passes on only failures. "--fps 0"
  // prints "--fps 0: must be an integer from 1 to 1000" and gives 2. The bounds must fit the
  // target type, since the cast does not check. `*out` stands only inside decltype, so an empty
  // `out` is not read.
  auto integer = [&](const char* flag, const std::string& text, std::int64_t lo, std::int64_t hi, auto& out) {
    auto v = ParseInteger(text, lo, hi);
    if (v) out = static_cast<std::remove_reference_t<decltype(*out)>>(*v);
    return v.has_value() ? 0 : error(RangeError(flag, text, lo, hi));
  };
  // long has 32 bits on some platforms and 64 on others; taking the limit from the type keeps the
  // cast to it from losing digits.
  constexpr std::int64_t kLongMax = std::numeric_limits<long>::max();
  if (*fpsOpt)
    if (int rc = integer("--fps", fps, 1, 1000, o.fps)) return rc;
  if (*framesOpt)
    if (int rc = integer("--frames", frames, 0, kLongMax, o.frames)) return rc;
  if (*levelsOpt)
    if (int rc = integer("--levels", levels, 1, INT_MAX, o.levels)) return rc;
  if (*shotOpt)
    if (int rc = integer("--screenshot-frame", shotFrame, 0, kLongMax, o.screenshotFrame)) return rc;
  if (*iconOpt) {
    if (int rc = integer("--icon", icon, 16, 4096, o.iconSize)) return rc;
    // Checked after the number, so a bad size is reported before a missing picture.
    if (o.screenshot.empty()) return error("--icon: needs --screenshot FILE");
  }
  // The parser has already refused both flags together; with neither, the choice is left to Auto.
  o.windowMode = fullscreen ? WindowMode::Fullscreen : windowed ? WindowMode::Windowed : WindowMode::Auto;
  if (*qualityOpt) {
    o.quality = ParseQuality(quality);
    if (!o.quality) return error("--quality " + quality + ": expected low, medium or high");
  }
  constexpr std::uint64_t kSeedMax = std::numeric_limits<unsigned long long>::max();
  // Both seeds go through one loop. The tuples hold pointers to the text and the target, so
  // writing through the copied `out` still reaches `o`, and both targets must have the same type.
  for (auto [flag, given, text, out] : {std::tuple{"--seed", static_cast<bool>(*seedOpt), &seed, &o.seed},
                                        std::tuple{"--monkey", static_cast<bool>(*monkeyOpt), &monkey, &o.monkey}}) {
    if (!given) continue;
    auto v = ParseUnsigned(*text, kSeedMax);
    if (!v) return error(RangeError(flag, *text, std::uint64_t{0}, kSeedMax));
    *out = *v;
  }
  if (*scaleOpt) {
    auto f = ParseFloat(renderScale);
    // Both ends are allowed. The test for a missing value comes first, because the comparisons
    // read through it.
    if (!f || !(*f >= 0.01f && *f <= 1.f)) return error("--render-scale " + renderScale + ": expected a time scale from 0.01 to 1");
    o.renderScale = *f;
  }
  for (auto& s : setInt) {
    std::string k, v;
    if (!SplitKeyValue(s, k, v)) return error("--set-int " + s + ": expected KEY=INTEGER");
    auto n = ParseInteger(v, INT_MIN, INT_MAX);
    // The message shows the whole KEY=VALUE argument, so the faulty one can be told apart among
    // several. The explicit int64 types select the signed overload.
    if (!n) return error(RangeError("--set-int", s, std::int64_t{INT_MIN}, std::int64_t{INT_MAX}));
    // Pairs keep their command-line order, and a repeated key is stored again rather than merged.
    o.setInts.emplace_back(k, static_cast<int>(*n));
  }
  // Same steps as for the integers, with ParseFloat setting the limits.
  for (auto& s : setFloat) {
    std::string k, v;
    if (!SplitKeyValue(s, k, v)) return error("--set-float " + s + ": expected KEY=NUMBER");
    auto f = ParseFloat(v);
    if (!f) return error(FloatRangeError("--set-float", s));
    o.setFloats.emplace_back(k, *f);
  }
  return std::nullopt;
}
