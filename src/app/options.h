#pragma once
/// The program's command line.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/window_mode.h"
#include "platform/render/quality.h"

struct Options {
  bool headless = false;
  std::optional<int> fps;  ///< fixed real frame time 1/fps
  std::optional<long> frames;
  std::optional<unsigned long long> seed;
  std::string dataDir;
  std::string contentDir;
  std::string inputScript;
  bool autoplay = false;
  bool humanSkill = false;  ///< --autoplay-skill human
  std::optional<unsigned long long> monkey;  ///< seed of the random pointer gestures
  std::optional<int> levels;
  std::string trace;
  std::string screenshot;
  std::optional<long> screenshotFrame;
  std::optional<int> iconSize;  ///< with a screenshot: keep its centre square at this size
  WindowMode windowMode = WindowMode::Auto;
  std::string previewLevel;
  bool reset = false;
  bool printSettings = false;
  bool startupTimes = false;  ///< print where start-up went, at the first menu frame
  std::string audioOut;                  ///< --audio-out: a WAV of what was played
  std::vector<std::string> renderSound;  ///< --render-sound NAME FILE
  std::optional<float> renderScale;      ///< with --render-sound: as heard at this time scale
  std::optional<QualityTier> quality;  ///< a forced rendering tier
  std::string frameTimes;              ///< where each frame's work time goes
  std::vector<std::pair<std::string, int>> setInts;
  std::vector<std::pair<std::string, float>> setFloats;
};

/// Parses argv. Returns the exit code to stop with (help, bad flags), or none to run.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);
