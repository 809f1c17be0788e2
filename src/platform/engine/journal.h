#pragma once
/// What happened in the current frame, for the frame trace: game events
/// raised, analytics reports sent, log lines written. The runner clears it
/// after writing each frame's line.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct FrameJournal {
  std::vector<std::string> events;
  std::vector<nlohmann::json> analytics;
  std::vector<std::string> log;

  void Clear() {
    events.clear();
    analytics.clear();
    log.clear();
  }
  static FrameJournal& Get() {
    static FrameJournal j;
    return j;
  }
};
