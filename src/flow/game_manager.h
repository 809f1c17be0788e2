#pragma once
/// The status of the current play-through of a level and its three turning
/// points. A new manager comes with every scene load, so a restart always
/// begins in MENU with nobody subscribed yet.
#include <cstdint>

#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives
#include "platform/engine/fields.h"

class GameManager : public Service<GameManager> {
 public:
  /// Where the play-through stands. WAIT is declared but never entered.
  enum class GameStatus : std::int32_t { MENU = 0, PLAY = 1, WAIT = 2, FAIL = 3, SUCCESS = 4 };

  /// Raised by StartGame, after the status is PLAY.
  Event OnGameStarted{"OnGameStarted"};
  /// Raised by Fail, after the status is FAIL.
  Event OnGameFailed{"OnGameFailed"};
  /// Raised by Success, after the status is SUCCESS.
  Event OnGameSuccessed{"OnGameSuccessed"};

  /// Read by every gameplay script; written only here.
  GameStatus gameStatus = GameStatus::MENU;
  /// Target frame rate set before the first frame.
  int fps = 60;

  void Reflect(Fields& f) override;
  void OnStart() override;

  /// Status PLAY, then OnGameStarted. The play button calls it.
  void StartGame();
  /// Status FAIL, then OnGameFailed. Called again, it raises again.
  void Fail();
  /// Status SUCCESS, then OnGameSuccessed.
  void Success();
  /// Stops every running tween where it stands and reloads the active scene
  /// (at the end of the frame).
  void RestartLevel();

 private:
  void ReportStarted();
  void ReportSucceeded();
  void ReportFailed();
};

STILLSHOT_ENUM(GameManager::GameStatus, "MENU", "PLAY", "WAIT", "FAIL", "SUCCESS")

/// Name of a status as the trace and logs show it ("PLAY").
const char* GameStatusName(GameManager::GameStatus status);
