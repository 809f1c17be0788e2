#pragma once
/// Input scripts drive the pointer from a file, one event a line:
///   <frame> <verb> [args]
/// verbs: press X Y, move X Y, release, tap X Y (press on that frame, release
/// on the next), ui NAME (tap the centre of the UI node of that name), key
/// NAME, quit. Pixels are reference pixels from the bottom-left; lines that
/// start with '#' are comments.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/math.h"

class Input;

struct InputScriptEvent {
  enum Verb { Press, Move, Release, Tap, Ui, Key, Quit } verb;
  long frame = 0;
  Vec2 pos{0};
  std::string name;  ///< ui node or key
};

class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses a script's text; `source` names it in messages ("file.txt:3: ...").
std::vector<InputScriptEvent> ParseInputScript(const std::string& text, const std::string& source);
std::vector<InputScriptEvent> LoadInputScript(const std::string& file);

/// Plays a parsed script into the input layer, frame by frame.
class InputScriptPlayer {
 public:
  /// Finds the screen centre of a UI node by name (installed by the UI layer).
  using UiLocator = std::function<std::optional<Vec2>(const std::string&)>;

  explicit InputScriptPlayer(std::vector<InputScriptEvent> events) : events_(std::move(events)) {}
  void SetUiLocator(UiLocator l) { locator_ = std::move(l); }
  /// Feeds the events of `frame` (1-based, as the trace counts) into `input`.
  /// Returns false once a `quit` has been played.
  bool Feed(long frame, Input& input);
  bool Finished() const { return next_ >= events_.size() && !releaseNext_; }
  /// Problems met while playing (a `ui` name that matches nothing).
  const std::vector<std::string>& Warnings() const { return warnings_; }
  /// The warnings not taken yet; each is handed out once.
  std::vector<std::string> TakeWarnings() { return std::exchange(warnings_, {}); }

 private:
  std::vector<InputScriptEvent> events_;
  std::size_t next_ = 0;
  bool releaseNext_ = false;
  UiLocator locator_;
  std::vector<std::string> warnings_;
};
