/*
 * Runs the bot's frame loop outside the fight itself: it reads the game's state, checks for
 * progress, chooses an action and hands it to the finger, which sends the pointer events. A new
 * game manager marks a new scene, and that is where wins, tries and the per-scene state are
 * settled. Either stop flag, done or stuck, ends all further decisions.
 */
#include "app/autoplay.h"

#include <cstdio>

#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace {
/// A button is tapped once it has shown this many frames (panels may still
/// be settling), and tapped again after this many if nothing happened.
constexpr long kButtonSettle = 20;
constexpr long kButtonRetry = 90;
/// The distance to walk must shrink by this much to count as progress.
constexpr float kProgressStep = 0.5f;

// Indexed by Status cast to int, so the names must keep the enum's order, from None at 0 to
// Success at 4.
const char* StatusName(int s) {
  static const char* names[] = {"loading", "MENU", "PLAY", "FAIL", "SUCCESS"};
  return names[s];
}
}  // namespace

Autoplay::Autoplay(Engine& engine, AutoplaySettings settings)
    : engine_(engine), settings_(settings), random_(settings.seed) {
  if (settings.skill == AutoplaySkill::Human) human_.emplace(settings.seed);
}

Autoplay::~Autoplay() = default;

void Autoplay::Feed(Input& input) {
  ++frame_;
  // Unscaled time, so the human profile's waits do not stretch in slow motion.
  realNow_ += engine_.time().unscaledDeltaTime;
  if (!Finished()) {
    Observe();
    if (!done_) Watch();
    // Checked again because Observe can set either stop flag on a new scene and Watch can set
    // stuck_.
    if (!Finished()) Decide();
  }
  // The finger still runs after the bot has finished, so a touch that is down gets released.
  if (Finished()) finger_.Lift();
  finger_.Frame(input);
}

void Autoplay::Observe() {
  // An empty reference means no manager has been found yet or the last one went with its scene;
  // the next one found counts as a new play.
  GameManager* game = game_.get();
  if (!game) {
    // Looked up, never asked for: the loading scene has no game manager,
    // and asking would make one.
    game = engine_.FindFirst<GameManager>();
    if (!game) {
      status_ = Status::None;
      return;
    }
    game_ = Ref<GameManager>(game);
    OnGameScene();
  }
  Status now = Status::None;
  switch (game->gameStatus) {
    case GameManager::GameStatus::MENU:
    // WAIT is handled like the menu: the bot looks for a start button.
    case GameManager::GameStatus::WAIT:
      now = Status::Menu;
      break;
    case GameManager::GameStatus::PLAY:
      now = Status::Play;
      break;
    case GameManager::GameStatus::FAIL:
      now = Status::Fail;
      break;
    case GameManager::GameStatus::SUCCESS:
      now = Status::Success;
      break;
  }
  if (now != status_) {
    status_ = now;
    // A button seen under the old status must not count toward the settling time of the next one.
    buttonShown_ = -1;
    if (now == Status::Success) wonThisScene_ = true;
  }
}

void Autoplay::OnGameScene() {
  int level = 0;
  if (LevelManager* levels = engine_.FindFirst<LevelManager>()) {
    level = levels->Level();
    template_ = levels->CurrentTemplateName();
  }
  // A level counts as finished when it was won and the level number rose:
  // the next level button was taken, not a restart after the win.
  if (wonThisScene_ && level > level_) {
    ++finished_;
    try_ = 0;
  } else if (level != level_) {
    try_ = 0;
  }
  // Won level 3 and now at 4: the count was reset, so this is try 1. Still at 3: the old count
  // goes up by one.
  ++try_;
  level_ = level;
  wonThisScene_ = false;
  sceneFrame_ = frame_;
  // Observe compares the status right after this call, so None makes it register a fresh status
  // even if the last scene ended in the same one.
  status_ = Status::None;
  // Far enough back that the retry wait cannot delay the first tap of a scene.
  lastButtonTap_ = -1000;
  lastShot_ = -1000;
  lastShotTarget_.reset();
  missStreak_ = 0;
  aimTarget_.reset();
  closeTarget_.reset();
  heldFire_.clear();
  blockedSince_ = -1;
  sidestepUntil_ = -1;
  clearMeshTried_ = false;
  route_.DropClearMesh();
  reactTarget_.reset();
  lastSeen_ = -100;
  reactUntil_ = 0;
  stopUntil_ = -1;
  nextTapAt_ = 0;
  playKey_.clear();
  if (settings_.levels && finished_ >= *settings_.levels) done_ = true;
  // With maxTries at 10, the bot gives up as the eleventh play begins, hence the minus one in the
  // message.
  if (try_ > settings_.maxTries) {
    stuck_ = true;
    stuckWhy_ = "lost " + std::to_string(try_ - 1) + " times in a row";
  }
}

// Any change of scene, status or, in play, fight state counts as progress. So does getting closer,
// measured against the best distance: from 10, reaching 9.6 is not enough, but 9.4 is and becomes
// the new best. It runs before Decide, so it judges what earlier frames reported.
void Autoplay::Watch() {
  char key[256];
  std::snprintf(key, sizeof key, "%ld|%s|%s", sceneFrame_, StatusName(static_cast<int>(status_)),
                status_ == Status::Play ? playKey_.c_str() : "");
  if (progressKey_ != key) {
    progressKey_ = key;
    lastProgress_ = frame_;
    bestDistance_ = goalDistance_;
  } else if (status_ == Status::Play && goalDistance_ < bestDistance_ - kProgressStep) {
    bestDistance_ = goalDistance_;
    lastProgress_ = frame_;
  }
  if (frame_ - lastProgress_ > settings_.stuckFrames) {
    stuck_ = true;
    stuckWhy_ = "no progress for " + std::to_string(settings_.stuckFrames) + " frames";
  }
}

std::string Autoplay::Problem() const {
  char text[512];
  // Being stuck takes precedence over an unfinished run; an empty string means there is nothing to
  // report.
  if (stuck_) {
    std::snprintf(text, sizeof text,
                  "autoplay: stuck, %s (frame %ld, level %d, template '%s', status %s, try %d, %d levels finished)",
                  stuckWhy_.c_str(), frame_, level_, template_.c_str(), StatusName(static_cast<int>(status_)), try_,
                  finished_);
    return text;
  }
  if (settings_.levels && !done_) {
    std::snprintf(text, sizeof text, "autoplay: the run ended with %d of %d levels finished (level %d, template '%s')",
                  finished_, *settings_.levels, level_, template_.c_str());
    return text;
  }
  return {};
}

void Autoplay::Decide() {
  switch (status_) {
    case Status::None:
      finger_.Lift();
      break;
    case Status::Menu:
      TapButton({"tutorialLoopButton", "playButton"});
      break;
    case Status::Play:
      PlayLevel();
      break;
    case Status::Fail:
      TapButton({"restartButton"});
      break;
    case Status::Success:
      TapButton({"nextLevelButton"});
      break;
  }
}

void Autoplay::TapButton(std::initializer_list<const char*> names) {
  // A held stick is let go first, and the button waits for a later frame.
  if (finger_.Steering()) {
    finger_.Lift();
    return;
  }
  if (finger_.Busy()) return;
  std::optional<Vec2> at;
  // The order of the names is their priority: the first one showing wins.
  for (const char* name : names)
    if ((at = UiCentreOf(engine_, name))) break;
  if (!at) {
    buttonShown_ = -1;
    return;
  }
  if (buttonShown_ < 0) buttonShown_ = frame_;
  // A button first seen at frame 100 is tapped at 120 and, if it still shows, again at 210.
  if (frame_ - buttonShown_ < kButtonSettle || frame_ - lastButtonTap_ < kButtonRetry) return;
  finger_.Tap(*at);
  lastButtonTap_ = frame_;
}
