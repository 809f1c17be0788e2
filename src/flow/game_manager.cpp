/*
 * Moves the game between play, fail and success, and reports each change to analytics. StartGame,
 * Fail and Success set the status and raise an event; the handlers added in OnStart answer it with
 * the report, so nothing is reported before OnStart has run.
 */
#include "flow/game_manager.h"

#include "flow/level_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"
#include "platform/ui/actions.h"

STILLSHOT_COMPONENT(GameManager);
STILLSHOT_UI_ACTION(GameManager, StartGame);
STILLSHOT_UI_ACTION(GameManager, RestartLevel);

const char* GameStatusName(GameManager::GameStatus status) {
  const auto& names = StillshotEnumNames(static_cast<GameManager::GameStatus*>(nullptr));
  auto i = static_cast<std::size_t>(status);
  // A negative status becomes a huge index in the cast, so it gives "?" too.
  return i < names.size() ? names[i].c_str() : "?";
}

void GameManager::Reflect(Fields& f) {
  f("gameStatus", gameStatus);
  f("fps", fps);
}

void GameManager::OnStart() {
  Engine::Current().time().targetFrameRate = fps;
  Analytics::Get().MainMenuLoaded();
  OnGameStarted += [this] { ReportStarted(); };
  OnGameSuccessed += [this] { ReportSucceeded(); };
  OnGameFailed += [this] { ReportFailed(); };
}

void GameManager::StartGame() {
  // Set before the event is raised, so listeners that read the status see the new one.
  gameStatus = GameStatus::PLAY;
  OnGameStarted.Raise();
}

void GameManager::Fail() {
  gameStatus = GameStatus::FAIL;
  OnGameFailed.Raise();
}

void GameManager::Success() {
  gameStatus = GameStatus::SUCCESS;
  OnGameSuccessed.Raise();
}

void GameManager::RestartLevel() {
  Tweens::Get().KillAll(false);
  Engine& e = Engine::Current();
  e.LoadScene(e.ActiveSceneIndex());
}

// The first two levels count as tutorial steps for the publisher whatever
// their templates say, so the test is on the number, not on the level's flag.

void GameManager::ReportStarted() {
  LevelManager* levels = LevelManager::Instance();
  Analytics& sdk = Analytics::Get();
  sdk.GameplayStarted();
  int level = levels->Level();
  // With a tutorial count of 2, level 5 is reported as level 3, while level 2 is reported as
  // tutorial step 2.
  if (level > 2)
    sdk.LevelStarted(level - levels->TutotialCount());
  else
    sdk.TutorialStepStarted(level);
}

void GameManager::ReportSucceeded() {
  // Level() must still give the level just played: raised from 2 to 3 before this runs, it would
  // report a finished tutorial step as a level.
  if (LevelManager::Instance()->Level() > 2)
    Analytics::Get().LevelCompleted();
  else
    Analytics::Get().TutorialStepCompleted();
}

void GameManager::ReportFailed() {
  if (LevelManager::Instance()->Level() > 2)
    Analytics::Get().LevelFailed();
  else
    Analytics::Get().TutorialStepFailed();
}
