#include "tutorial/tutorial_manager.h"

#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/engine/registry.h"
#include "platform/ui/actions.h"
#include "ui/ui_manager.h"

STILLSHOT_COMPONENT(TutorialManager);
// The tutorial loop button's onClick names it.
STILLSHOT_UI_ACTION(TutorialManager, StartTutorial);

namespace {
void SetActive(const SceneNode& n, bool active) {
  if (Node* node = n.get()) node->SetActive(active);
}
}  // namespace

void TutorialManager::Reflect(Fields& f) { f("aimButton", aimButton); }

void TutorialManager::OnStart() {
  const LevelProperties* level = LevelManager::Instance()->currentLevel.get();
  bool tutorial = level && level->isTutorial;
  UIManager* ui = UIManager::Instance();
  SetActive(ui->tutorialLoopButton, tutorial);
  SetActive(ui->playButton, !tutorial);
  SetActive(ui->playerHealth, !tutorial);
}

void TutorialManager::StartTutorial() {
  // Start first, hide second, in the play button's order: the game is
  // running before the button goes.
  GameManager::Instance()->StartGame();
  SetActive(UIManager::Instance()->tutorialLoopButton, false);
}
