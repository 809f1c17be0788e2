// The shipped scenes load and are wired as the scripts expect: the level list
// holds every template with the tutorials first, the services have their
// references, and the screen keeps to the phone rules (buttons out of the
// walking zone, readable text, an overlay that never swallows a tap).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "camera/camera_manager.h"
#include "combat/enemy_manager.h"
#include "content_fixture.h"
#include "control/movement_controller.h"
#include "control/player.h"
#include "control/time_manager.h"
#include "flow/level_manager.h"
#include "flow/level_properties.h"
#include "platform/engine/content.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/actions.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "platform/vcam/virtual_camera.h"
#include "ui/ui_manager.h"

namespace {

// Scene indices as LoadSceneNow takes them and ActiveSceneIndex reports them; they must match the
// order of the scenes in the content.
constexpr int kLoadingScene = 0;
constexpr int kGameScene = 1;
/// Rows below this are the thumb's walking zone.
constexpr float kWalkZoneTop = 645;
// Lower limit for Text::fontSize on screen canvases; world-space text is not held to it.
constexpr float kMinFontSize = 48;

// Loads a shipped scene by index, steps a few frames so its scripts can run, then inspects the
// managers and nodes that result. Nothing is built by hand here, so a failure points at the
// content or at the code that reads it.
class SceneContentTest : public ContentTest {
 protected:
  // FAIL() returns from this helper alone, not from the test that called it. A test that goes on
  // to use the scene's objects must therefore check HasFatalFailure() first, or it would
  // dereference managers that never loaded.
  void Load(int index) {
    try {
      engine().LoadSceneNow(index);
    } catch (const ContentError& e) {
      FAIL() << e.what();
    }
  }
};

TEST_F(SceneContentTest, LoadingSceneLoadsWithItsBar) {
  Load(kLoadingScene);
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // unresolved actions.
  EXPECT_EQ(UnresolvedUiActions(engine()), std::vector<std::string>{});
  Step(3);
  EXPECT_EQ(engine().ActiveSceneIndex(), kLoadingScene);
}

TEST_F(SceneContentTest, GameSceneLoadsWithItsServicesWired) {
  Load(kGameScene);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(UnresolvedUiActions(engine()), std::vector<std::string>{});
  Step(2);

  // A fresh install plays the first tutorial, cloned into the scene.
  LevelManager& levels = *LevelManager::Instance();
  ASSERT_NE(levels.currentLevel.get(), nullptr);
  EXPECT_TRUE(levels.currentLevel->isTutorial);

  EnemyManager& enemies = *EnemyManager::Instance();
  ASSERT_NE(enemies.player.get(), nullptr);
  Node* player = enemies.player->node();
  EXPECT_EQ(player->tag, "Player");
  CharacterController* capsule = player->GetComponent<CharacterController>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_EQ(player->Position(), Vec3(0, 0, 0));

  VirtualCamera* fps = CameraManager::Instance()->CurrentCam();
  ASSERT_NE(fps, nullptr) << "no virtual camera named FPS";
  EXPECT_NEAR(fps->node()->Position().y - player->Position().y, 1.6f, 0.05f) << "the FPS camera sits at eye height";
  // As a child of the player, the camera moves along when the player walks.
  EXPECT_TRUE(fps->node()->IsChildOf(player));

  UIManager& ui = *UIManager::Instance();
  // Pointers to the references let one loop cover fields of the same type; the panels have other
  // types and are checked one by one.
  for (const Ref<Node>* n : {&ui.playButton, &ui.tutorialLoopButton, &ui.aimHand, &ui.reactionTextRoot, &ui.playerHealth})
    EXPECT_NE(n->get(), nullptr);
  EXPECT_NE(ui.menuPanel.get(), nullptr);
  EXPECT_NE(ui.gamePanel.get(), nullptr);
  EXPECT_NE(ui.failPanel.get(), nullptr);
  EXPECT_NE(ui.succesPanel.get(), nullptr);
  EXPECT_FALSE(ui.failPanel->node()->ActiveSelf()) << "result panels are authored hidden";
  EXPECT_FALSE(ui.succesPanel->node()->ActiveSelf());
  EXPECT_TRUE(ui.menuPanel->node()->IsActive());
  // The tutorial offers its own start button in place of the play button.
  EXPECT_TRUE(ui.tutorialLoopButton->IsActive());
  EXPECT_FALSE(ui.playButton->IsActive());

  TimeManager& time = *TimeManager::Instance();
  EXPECT_NE(time.vignette(), nullptr);
  EXPECT_NE(time.aberration(), nullptr);
  ASSERT_TRUE(time.FrameAlpha().has_value());
}

TEST_F(SceneContentTest, LevelListHoldsEveryTemplateWithTheTutorialsFirst) {
  Load(kGameScene);
  ASSERT_FALSE(HasFatalFailure());
  const auto& list = LevelManager::Instance()->levels;
  // A set, since the comparison with the shipped templates at the end is about which names occur,
  // not their order.
  std::set<std::string> listed;
  bool pastTutorials = false;
  int tutorials = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    ASSERT_NE(list[i].get(), nullptr) << "entry " << i;
    listed.insert(list[i]->node()->name);
    if (list[i]->isTutorial) {
      EXPECT_FALSE(pastTutorials) << "entry " << i << " is a tutorial after a normal level";
      ++tutorials;
    } else {
      // Once set it stays set: in the order tutorial, normal, tutorial, the third entry is
      // reported.
      pastTutorials = true;
    }
  }
  EXPECT_EQ(tutorials, 2);
  EXPECT_GE(list.size() - tutorials, 8u) << "at least eight normal levels to cycle through";
  std::set<std::string> shipped;
  // Both sides use the name of the template's root node, so a file name may differ from it without
  // failing the test.
  for (auto& file : content_test::LevelFiles()) shipped.insert(engine().Template(file)->name);
  EXPECT_EQ(listed, shipped) << "every template under content/levels/ is played, and only those";
}

TEST_F(SceneContentTest, ScreenKeepsButtonsOutOfTheWalkingZoneAndTextReadable) {
  Load(kGameScene);
  ASSERT_FALSE(HasFatalFailure());
  Step();
  int buttons = 0;
  engine().ForEachLoadedNode([&](Node& n) {
    if (!n.GetComponent<UiRect>()) return;
    auto g = UiGeometryOf(&n);
    // The limits are in screen units, so world-space canvases are left out.
    if (!g || g->worldSpace) return;
    if (n.GetComponent<Button>()) {
      ++buttons;
      Vec3 corners[4];
      g->Corners(corners);
      // The lowest of all four corners, so the result does not depend on their order or on a
      // rotated button. Corners at heights 700, 700, 820 and 820 give 700, which clears 645.
      float bottom = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
      EXPECT_GE(bottom, kWalkZoneTop) << n.Path() << " reaches into the walking zone";
    }
    if (Text* t = n.GetComponent<Text>()) {
      EXPECT_GE(t->fontSize, kMinFontSize) << n.Path() << " is too small to read";
    }
    if (n.GetComponent<MovementController>()) {
      Vec3 corners[4];
      g->Corners(corners);
      // The stick's area must end where the buttons may begin: a top edge between 644 and 646
      // passes.
      EXPECT_NEAR(std::max({corners[0].y, corners[2].y}), kWalkZoneTop, 1) << "the joystick covers the walking zone";
    }
  });
  // Also keeps the loop above from passing merely because it found no buttons.
  EXPECT_GE(buttons, 6) << "play, tutorial, upgrade, aim, restart and next level";
  Image* frame = nullptr;
  // Without a time manager the frame stays null, and the assertion below fails instead of the test
  // crashing.
  if (TimeManager* time = TimeManager::Instance()) {
    frame = time->frame.get();
  }
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->raycastTarget) << "the slow-motion frame covers the screen and must not catch taps";
}

}  // namespace
