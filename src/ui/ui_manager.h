#pragma once
/// Switches the four panels in answer to the game's events, and holds the
/// screen elements that the tutorial shows and hides.
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives
#include "platform/engine/fields.h"
#include "platform/engine/node.h"
#include "ui/panel.h"

class UIManager : public Service<UIManager> {
 public:
  Ref<MenuPanel> menuPanel;
  Ref<GamePanel> gamePanel;
  Ref<FailPanel> failPanel;
  Ref<SuccesPanel> succesPanel;
  /// Shown by the tutorial only outside tutorial levels.
  SceneNode playButton;
  /// Shown by the tutorial only in tutorial levels.
  SceneNode tutorialLoopButton;
  /// The pointing hand of the first tutorial level.
  SceneNode aimHand;
  /// Parent of the tutorial's reaction texts.
  SceneNode reactionTextRoot;
  /// The player's health display, shown only outside tutorial levels.
  SceneNode playerHealth;

  void Reflect(Fields& f) override;
  void OnStart() override;

  /// Hides the menu and game panels; the result panels are left as they are.
  void HideAll();
  /// The HUD replaces the menu.
  void StartGame();
  /// One second of game time later: the HUD with the fail panel over it.
  void Fail();
  /// One second of game time later: the HUD with the success panel over it.
  void Success();

 private:
  void ShowResult(Panel* result);
};
