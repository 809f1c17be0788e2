#pragma once
/// Screen panels. A panel carries no logic beyond showing and hiding its own
/// node; its buttons and texts are authored.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class FloatingJoystick;

class Panel : public Script {
 public:
  /// Activates the panel's own node.
  void Show();
  /// Deactivates the panel's own node.
  void Hide();
};

/// The screen shown before play.
class MenuPanel : public Panel {};

/// The in-play HUD. The joystick goes away the moment play ends, ahead of
/// the result panel, and stays away until the next scene load.
class GamePanel : public Panel {
 public:
  /// The floating on-screen joystick of the HUD.
  Ref<FloatingJoystick> joystick;

  void Reflect(Fields& f) override;
  void OnStart() override;

 private:
  void HideJoystick();
};

/// Shown one second after the game fails.
class FailPanel : public Panel {};

/// Shown one second after the game succeeds.
class SuccesPanel : public Panel {};
