/*
 * Each frame turns the back keys and the loss of focus into one step, chosen by the current state:
 * overlay open, quit question open, in play, or elsewhere. Pause and Resume keep open_, the
 * engine's pause and the overlay in step. Restarting and going to the menu both reload the level;
 * they differ only in a static flag, which makes the first frame after the reload tap the start
 * button.
 */
#include "ui/pause_menu.h"

#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "platform/store/settings_store.h"
#include "platform/ui/actions.h"
#include "platform/ui/button.h"
#include "ui/ui_manager.h"

STILLSHOT_COMPONENT(PauseMenu);
STILLSHOT_UI_ACTION(PauseMenu, Resume);
STILLSHOT_UI_ACTION(PauseMenu, RestartLevel);
STILLSHOT_UI_ACTION(PauseMenu, BackToMenu);
STILLSHOT_UI_ACTION(PauseMenu, StayInGame);
STILLSHOT_UI_ACTION(PauseMenu, QuitGame);
STILLSHOT_UI_ACTION(PauseMenu, ToggleSound);
STILLSHOT_UI_ACTION(PauseMenu, ToggleMusic);

namespace {
// SDL's names for the desktop's Escape and the phone's back key.
constexpr const char* kEscape = "Escape";
constexpr const char* kBack = "AC Back";

bool Playing() {
  GameManager* game = GameManager::Instance();
  return game && game->gameStatus == GameManager::GameStatus::PLAY;
}

void SetActive(const SceneNode& n, bool on) {
  if (Node* node = n.get()) node->SetActive(on);
}

// A key that was never stored reads as 1, so sound and music start out on.
bool SettingOn(const char* key) { return SettingsStore::Get().GetInt(key, 1) != 0; }
}  // namespace

void PauseMenu::Reflect(Fields& f) {
  f("pausePanel", pausePanel);
  f("quitPanel", quitPanel);
  f("soundLabel", soundLabel);
  f("musicLabel", musicLabel);
}

void PauseMenu::OnStart() {
  (void)resetRegistered_;
  // Both panels start hidden, whatever state they were authored in.
  SetActive(pausePanel, false);
  SetActive(quitPanel, false);
  ShowToggles();
}

bool PauseMenu::IsAskingToQuit() const {
  Node* q = quitPanel.get();
  return q && q->ActiveSelf();
}

void PauseMenu::OnFrame() {
  if (playOnNextLoad_) {
    // Every script of the reloaded level has started by its first frame.
    playOnNextLoad_ = false;
    StartPlay();
    return;
  }
  Input& in = Input::Get();
  const bool back = in.KeyPressed(kEscape) || in.KeyPressed(kBack);
  // The open overlay is tested before play, since pausing does not change the game status here.
  // The other way round, back would call Pause, which returns at once, and the key could never
  // close the overlay.
  if (open_) {
    if (back) Resume();
  } else if (IsAskingToQuit()) {
    if (back) StayInGame();
  } else if (Playing()) {
    // Whoever comes back to the window finds the game waiting, not lost.
    if (back || in.FocusLost()) Pause();
  } else if (back) {
    AskToQuit();
  }
}

void PauseMenu::OnDisable() {
  // The overlay goes with its scene: never leave the game frozen without it.
  if (open_ && Engine::HasCurrent()) Engine::Current().SetGamePaused(false);
  open_ = false;
}

void PauseMenu::Pause() {
  // Repeated calls change nothing, so the engine is paused once per opening.
  if (open_) return;
  open_ = true;
  engine().SetGamePaused(true);
  ShowToggles();
  SetActive(pausePanel, true);
}

void PauseMenu::Resume() {
  // Does nothing when the overlay is closed, so the restart and menu paths can call it without
  // checking.
  if (!open_) return;
  open_ = false;
  engine().SetGamePaused(false);
  SetActive(pausePanel, false);
}

void PauseMenu::RestartLevel() {
  Resume();
  // Static, so it survives the script being replaced in the reload. Resume comes first so the
  // level does not reload with the engine still paused.
  playOnNextLoad_ = true;
  if (LevelManager* levels = LevelManager::Instance()) levels->RestartLevel();
}

void PauseMenu::BackToMenu() {
  // Same reload as RestartLevel but without the flag, so the start screen waits for a tap.
  Resume();
  if (LevelManager* levels = LevelManager::Instance()) levels->RestartLevel();
}

void PauseMenu::AskToQuit() { SetActive(quitPanel, true); }

void PauseMenu::StayInGame() { SetActive(quitPanel, false); }

void PauseMenu::QuitGame() { engine().RequestQuit(); }

void PauseMenu::ToggleSound() {
  // Flips the value as read, default included: with nothing stored, the first tap writes 0.
  SettingsStore::Get().SetInt(kSoundKey, SettingOn(kSoundKey) ? 0 : 1);
  ShowToggles();
}

void PauseMenu::ToggleMusic() {
  SettingsStore::Get().SetInt(kMusicKey, SettingOn(kMusicKey) ? 0 : 1);
  ShowToggles();
}

void PauseMenu::ShowToggles() {
  if (Text* t = soundLabel.get()) t->SetText(SettingOn(kSoundKey) ? "SOUND ON" : "SOUND OFF");
  if (Text* t = musicLabel.get()) t->SetText(SettingOn(kMusicKey) ? "MUSIC ON" : "MUSIC OFF");
}

void PauseMenu::StartPlay() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // Taps the first of the two buttons that is active and has a Button, then stops, so play is
  // started once. Missing or inactive ones are passed over.
  for (const SceneNode& start : {ui->playButton, ui->tutorialLoopButton}) {
    Node* n = start.get();
    if (!n || !n->IsActive()) continue;
    if (Button* b = n->GetComponent<Button>()) {
      b->Invoke();
      return;
    }
  }
}
