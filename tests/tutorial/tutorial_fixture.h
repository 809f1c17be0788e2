#pragma once
/// Scene tests of the tutorial: a headless engine at 1/60 s, the class-wide
/// service values put back per test, a settings store and analytics queue in
/// a fresh directory, and the pieces a tutorial level talks to (the player
/// with its gun and left arm, the interface elements of the UI manager, the
/// main camera) built in code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "camera/camera_manager.h"
#include "combat/enemy_manager.h"
#include "combat/pistol.h"
#include "control/player.h"
#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/level_properties.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/store/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "support/game_services.h"
#include "support/scene_test.h"
#include "support/temp_dir.h"
#include "tutorial/tutorial_manager.h"
#include "ui/ui_manager.h"

namespace tutorial_test {

inline void ResetServices() {
  ResetGameServices();
}


}  // namespace tutorial_test

class TutorialTest : public SceneTest {
 protected:
  TutorialTest() {
    tutorial_test::ResetServices();
    engine().NewEmptyScene();
  }
  ~TutorialTest() override {
    engine_.reset();
    tutorial_test::ResetServices();
  }

  Time& time() { return engine().time(); }

  /// The services of the game scene, with `level` as the current level.
  /// Nothing of them has started yet: that happens on the first frame.
  void Services(bool tutorial, bool slowable = true) {
    Node* s = Make("Services");
    game = s->AddComponent<GameManager>();
    levels = s->AddComponent<LevelManager>();
    Node* l = Make("Level");
    level = l->AddComponent<LevelProperties>();
    level->isTutorial = tutorial;
    level->isSlowable = slowable;
    levels->currentLevel = Ref<LevelProperties>(level);
    enemies = s->AddComponent<EnemyManager>();
    MakePlayer();
    enemies->player = Ref<Player>(player);
    MakeInterface();
  }

  /// The player at the origin: a left arm shown, and the gun authored
  /// inactive under a hand bone, as a level that hides it would have it.
  void MakePlayer() {
    Node* p = Make("Player");
    player = p->AddComponent<Player>();
    Node* arm = Make("LeftArm", p);
    player->lArm = Ref<SkinnedMeshRenderer>(arm->AddComponent<SkinnedMeshRenderer>());
    Node* hand = Make("RightHand", p);
    gun = Make("Pistol", hand);
    gun->AddComponent<Pistol>();
    gun->SetActive(false);
  }

  /// The UI manager's screen elements on one screen canvas.
  void MakeInterface() {
    Node* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    auto element = [&](const char* name) {
      Node* n = Make(name, canvas);
      n->AddComponent<UiRect>()->sizeDelta = {160, 160};
      n->AddComponent<Image>();
      return n;
    };
    playButton = element("playButton");
    loopButton = element("tutorialLoopButton");
    playerHealth = element("playerHealth");
    aimHand = element("aimHand");
    aimHand->SetActive(false);
    textRoot = Make("reactionTextRoot", canvas);
    textRoot->AddComponent<UiRect>()->sizeDelta = {1080, 600};
    ui = Make("UIManager")->AddComponent<UIManager>();
    ui->playButton = SceneNode(playButton);
    ui->tutorialLoopButton = SceneNode(loopButton);
    ui->playerHealth = SceneNode(playerHealth);
    ui->aimHand = SceneNode(aimHand);
    ui->reactionTextRoot = SceneNode(textRoot);
  }

  /// The main camera, 10 units behind the origin looking along +Z.
  Camera* MakeCamera() {
    Node* n = Make("MainCamera");
    n->tag = "MainCamera";
    n->SetPosition({0, 1.6f, -10});
    return n->AddComponent<Camera>();
  }

  void PlacePlayer(Vec3 at) { player->node()->SetPosition(at); }

  TempDir dir_{"tutorial", TempDir::kGameData};
  GameManager* game = nullptr;
  LevelManager* levels = nullptr;
  LevelProperties* level = nullptr;
  EnemyManager* enemies = nullptr;
  Player* player = nullptr;
  Node* gun = nullptr;
  UIManager* ui = nullptr;
  Node* playButton = nullptr;
  Node* loopButton = nullptr;
  Node* playerHealth = nullptr;
  Node* aimHand = nullptr;
  Node* textRoot = nullptr;
};
