/*
 * Turns a text script into events sorted by frame and feeds them to Input as frames pass. Parsing
 * stops at the first bad line with its source and line number, so a player never gets half a
 * script. Feed keeps a cursor into the sorted events and remembers a release owed by a tap. That
 * release goes out on the next call, so Feed should run once a frame.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/file_read.h"
#include "platform/engine/json_fields.h"
#include "platform/input/input.h"

namespace {
// The whole word must be a number: "12px" stops at the p and is refused. "inf" and "nan" do parse,
// so the finite check turns them away. The output may be written even on failure.
bool ParseNumber(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}
}  // namespace

std::vector<InputScriptEvent> ParseInputScript(const std::string& text, const std::string& source) {
  std::vector<InputScriptEvent> out;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    throw InputScriptError(SpellControls(source) + ":" + std::to_string(lineNo) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::vector<std::string> words;
    std::string w;
    while (ls >> w) words.push_back(w);
    // Blank by any kind of white space (not only spaces and tabs), or a comment.
    if (words.empty() || words[0][0] == '#') continue;
    InputScriptEvent e{};
    char* end = nullptr;
    // Overflow shows only in errno, which a successful strtol leaves as it was, so it is cleared
    // first.
    errno = 0;
    long frame = std::strtol(words[0].c_str(), &end, 10);
    if (!end || *end != '\0' || frame < 0 || errno == ERANGE)
      fail("expected a frame number, got \"" + SpellControls(words[0]) + "\"");
    if (words.size() < 2) fail("missing verb");
    e.frame = frame;
    const std::string& verb = words[1];
    auto needPos = [&] {
      // Four words: frame, verb, X and Y.
      if (words.size() != 4) fail(SpellControls(verb) + " takes X Y");
      if (!ParseNumber(words[2], e.pos.x) || !ParseNumber(words[3], e.pos.y)) fail("X and Y must be numbers");
    };
    if (verb == "press") {
      e.verb = InputScriptEvent::Press;
      needPos();
    } else if (verb == "move") {
      e.verb = InputScriptEvent::Move;
      needPos();
    } else if (verb == "tap") {
      e.verb = InputScriptEvent::Tap;
      needPos();
    } else if (verb == "release") {
      e.verb = InputScriptEvent::Release;
      if (words.size() != 2) fail("release takes no arguments");
    } else if (verb == "ui" || verb == "key") {
      e.verb = verb == "ui" ? InputScriptEvent::Ui : InputScriptEvent::Key;
      if (words.size() != 3) fail(SpellControls(verb) + " takes one name");
      e.name = words[2];
    } else if (verb == "quit") {
      e.verb = InputScriptEvent::Quit;
      if (words.size() != 2) fail("quit takes no arguments");
    } else {
      fail("unknown verb \"" + SpellControls(verb) + "\"");
    }
    out.push_back(e);
  }
  // Lines may come in any frame order; the stable sort keeps those of one frame as written, so a
  // press stays ahead of its move.
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
  return out;
}

std::vector<InputScriptEvent> LoadInputScript(const std::string& file) {
  std::string text;
  try {
    text = file_read::Read(file, file_read::kInputScriptLimit, SpellControls(file));
  } catch (const FileReadError& e) {
    // Callers then handle one error type for both reading and parsing.
    throw InputScriptError(e.what());
  }
  return ParseInputScript(text, file);
}

bool InputScriptPlayer::Feed(long frame, Input& input) {
  bool keepGoing = true;
  // The owed release precedes this frame's events. With taps on frames 10 and 11, frame 11 queues
  // a release and then a press, and Input holds that press back until frame 12.
  if (releaseNext_) {
    input.Release();
    releaseNext_ = false;
  }
  // Events of skipped frames are fed late rather than dropped.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const auto& e = events_[next_++];
    switch (e.verb) {
      case InputScriptEvent::Press:
        input.Press(e.pos);
        break;
      case InputScriptEvent::Move:
        input.Move(e.pos);
        break;
      case InputScriptEvent::Release:
        input.Release();
        break;
      case InputScriptEvent::Tap:
        input.Press(e.pos);
        // Two taps on one frame share a single release, so Input sees one press that ends at the
        // second position.
        releaseNext_ = true;
        break;
      case InputScriptEvent::Ui: {
        std::optional<Vec2> at = locator_ ? locator_(e.name) : std::nullopt;
        // A missing node or locator costs only a warning: nothing is pressed, so no release is
        // owed.
        if (!at) {
          warnings_.push_back("input script: frame " + std::to_string(e.frame) + ": no UI node named \"" + SpellControls(e.name) + "\"");
          break;
        }
        input.Press(*at);
        releaseNext_ = true;
        break;
      }
      case InputScriptEvent::Key:
        input.Key(e.name);
        break;
      case InputScriptEvent::Quit:
        // The loop goes on, so other events due by this frame are still fed.
        keepGoing = false;
        break;
    }
  }
  return keepGoing;
}
