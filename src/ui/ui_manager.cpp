/*
 * Switches the screen panels on the game manager's events: menu at start, HUD once play begins,
 * and a result panel a moment after the game is won or lost. Panels that are not set are skipped.
 */
#include "ui/ui_manager.h"

#include "flow/game_manager.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"

STILLSHOT_COMPONENT(UIManager);

namespace {
constexpr float kResultDelay = 1.f;

void ShowPanel(Panel* p) {
  if (p) p->Show();
}
void HidePanel(Panel* p) {
  if (p) p->Hide();
}
}  // namespace

void UIManager::Reflect(Fields& f) {
  f("menuPanel", menuPanel);
  f("gamePanel", gamePanel);
  f("failPanel", failPanel);
  f("succesPanel", succesPanel);
  f("playButton", playButton);
  f("tutorialLoopButton", tutorialLoopButton);
  f("aimHand", aimHand);
  f("reactionTextRoot", reactionTextRoot);
  f("playerHealth", playerHealth);
}

void UIManager::OnStart() {
  GameManager* game = GameManager::Instance();
  // The listeners check this Ref first, so an event after the manager is gone does nothing.
  Ref<UIManager> self(this);
  game->OnGameFailed += [self] {
    if (self) self->Fail();
  };
  game->OnGameSuccessed += [self] {
    if (self) self->Success();
  };
  game->OnGameStarted += [self] {
    if (self) self->StartGame();
  };
  HideAll();
  ShowPanel(menuPanel.get());
}

// Covers only the menu and the HUD; the fail and success panels are left as they are.
void UIManager::HideAll() {
  HidePanel(menuPanel.get());
  HidePanel(gamePanel.get());
}

void UIManager::StartGame() {
  HideAll();
  ShowPanel(gamePanel.get());
}

void UIManager::Fail() {
  // Game time on purpose: in slow motion the result waits longer. Linked to
  // this script, so the call dies with the scene it belongs to.
  Tweens::Get().DelayedCall(
      kResultDelay, [this] { ShowResult(failPanel.get()); }, this);
}

void UIManager::Success() {
  // Same delay in game time and same link to this script as in Fail.
  Tweens::Get().DelayedCall(
      kResultDelay, [this] { ShowResult(succesPanel.get()); }, this);
}

void UIManager::ShowResult(Panel* result) {
  // Makes sure the menu is off. The HUD is switched straight back on, so it stays visible together
  // with the result.
  HideAll();
  ShowPanel(gamePanel.get());
  ShowPanel(result);
}
