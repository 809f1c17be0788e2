/*
 * Writes each frame as one JSON line, reading the frame journal without clearing it, so the caller
 * must clear it afterwards.
 */
#include "app/trace.h"

#include "platform/engine/engine.h"
#include "platform/engine/journal.h"

namespace {
// Built on first use, so contributors registered during static initialisation find it ready
// whichever file initialises first.
std::vector<TraceWriter::Contributor>& Contributors() {
  static std::vector<TraceWriter::Contributor> c;
  return c;
}
}  // namespace

void TraceWriter::AddContributor(Contributor c) { Contributors().push_back(std::move(c)); }

TraceWriter::TraceWriter(const std::string& file) : out_(file, std::ios::trunc) {}

void TraceWriter::WriteFrame(Engine& engine) {
  const Time& t = engine.time();
  nlohmann::json j;
  j["frame"] = t.frameCount;
  j["realTime"] = t.realtimeSinceStartup;
  j["dt"] = t.deltaTime;
  j["timeScale"] = t.timeScale;
  j["fixedDelta"] = t.fixedDeltaTime;
  j["scene"] = engine.ActiveSceneIndex();
  j["status"] = nullptr;
  // The pause overlay is the only thing that pauses the game.
  j["paused"] = engine.GamePaused();
  // Runs after the defaults, so a contributor can replace the null status; the journal fields
  // below overwrite same-named ones.
  for (auto& c : Contributors()) c(j);
  auto& journal = FrameJournal::Get();
  j["events"] = journal.events;
  j["analytics"] = journal.analytics;
  j["log"] = journal.log;
  out_ << j.dump() << '\n';
  out_.flush();
}
