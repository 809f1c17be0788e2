// The sound fields of every trace line: which sounds started in the frame
// and how many voices play, so a run can be checked for what a player hears.
#include "app/trace.h"
#include "platform/audio/audio.h"

namespace {

void ContributeAudio(nlohmann::json& j) {
  nlohmann::json sounds = nlohmann::json::array();
  int voices = 0;
  if (Audio* a = Audio::Find()) {
    a->ForEachStarted([&](const std::string& name) { sounds.push_back(name); });
    voices = a->BusyVoices();
  }
  j["sounds"] = std::move(sounds);
  j["voices"] = voices;
}

[[maybe_unused]] const bool registeredAudio = [] {
  TraceWriter::AddContributor(ContributeAudio);
  return true;
}();

}  // namespace
