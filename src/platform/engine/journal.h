#pragma once
/// What happened in the current frame, for the frame trace: game events
/// raised, analytics reports sent, log lines written. The runner clears it
/// after writing each frame's line.
///
/// Only the forward declarations of the JSON library here: most readers only
/// clear the journal or read its text lines; those that read or add the
/// analytics reports include <nlohmann/json.hpp> themselves.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

struct FrameJournal {
  std::vector<std::string> events;
  std::vector<nlohmann::json> analytics;
  std::vector<std::string> log;

  void Clear();
  static FrameJournal& Get();
};
