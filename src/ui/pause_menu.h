#pragma once
/// The pause overlay and the question before quitting. During play, Escape,
/// the phone's back key or the window losing the focus (minimised, another
/// window in front, the app sent to the background) pause the game and show
/// `pausePanel`; Escape or back again, or Resume, carry on. Outside play
/// (the level's start screen, the result cards) Escape or back shows
/// `quitPanel`, which asks before the program ends.
///
/// The pause is the engine's (Engine::SetGamePaused): game time, physics,
/// the other scripts, their routines and tweens wait; this script and the
/// interface's clicks run on real time. The time scale is never touched.
#include <string>

#include "core/service_reset.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"
#include "platform/ui/text.h"

class PauseMenu : public Script {
 public:
  /// The overlay shown while paused (Resume, Restart level, Menu, the sound toggles).
  SceneNode pausePanel;
  /// "Quit the game?" with Quit and Stay.
  SceneNode quitPanel;
  /// Labels of the sound and music toggles; they read "SOUND ON" / "SOUND OFF".
  Ref<Text> soundLabel;
  Ref<Text> musicLabel;

  /// The settings keys the toggles write (1 on, 0 off; on when unset).
  static constexpr const char* kSoundKey = "soundOn";
  static constexpr const char* kMusicKey = "musicOn";

  void Reflect(Fields& f) override;
  bool RunsWhilePaused() const override { return true; }
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

  bool IsOpen() const { return open_; }
  bool IsAskingToQuit() const;

  // ---- what the overlay's buttons call ----
  void Pause();
  void Resume();
  /// The level from its start, playing at once (no start screen).
  void RestartLevel();
  /// The level's start screen.
  void BackToMenu();
  void AskToQuit();
  void StayInGame();
  void QuitGame();
  void ToggleSound();
  void ToggleMusic();

 private:
  static void ResetForTests() { playOnNextLoad_ = false; }
  static inline bool playOnNextLoad_ = false;
  static inline const bool resetRegistered_ = service_reset::Register(&ResetForTests);

  void ShowToggles();
  /// Taps the level's start button in code, as a player would.
  void StartPlay();

  bool open_ = false;
};
