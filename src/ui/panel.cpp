/*
 * Shows and hides a panel by switching its own node. The in-play panel also listens for both
 * outcomes of the game and drops its joystick on either.
 */
#include "ui/panel.h"

#include "flow/game_manager.h"
#include "platform/engine/registry.h"
#include "platform/joystick/floating_joystick.h"
#include "platform/ui/actions.h"

STILLSHOT_COMPONENT(Panel);
STILLSHOT_COMPONENT(MenuPanel);
STILLSHOT_COMPONENT(GamePanel);
STILLSHOT_COMPONENT(FailPanel);
STILLSHOT_COMPONENT(SuccesPanel);
STILLSHOT_UI_ACTION(Panel, Show);
STILLSHOT_UI_ACTION(Panel, Hide);

void GamePanel::Reflect(Fields& f) { f("joystick", joystick); }

void Panel::Show() {
  if (Node* n = node()) n->SetActive(true);
}

void Panel::Hide() {
  if (Node* n = node()) n->SetActive(false);
}

void GamePanel::OnStart() {
  GameManager* game = GameManager::Instance();
  // Both listeners check this Ref before use, so an event that arrives after the panel is gone
  // does nothing.
  Ref<GamePanel> self(this);
  game->OnGameFailed += [self] {
    if (self) self->HideJoystick();
  };
  game->OnGameSuccessed += [self] {
    if (self) self->HideJoystick();
  };
}

void GamePanel::HideJoystick() {
  if (FloatingJoystick* j = joystick.get()) j->node()->SetActive(false);
}
