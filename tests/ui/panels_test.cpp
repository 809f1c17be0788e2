/*
 * Plays through the loaded UI scene and watches which panels are visible as the game starts,
 * fails, succeeds and restarts. Most tests tap buttons or call the game manager, advance a number
 * of frames and compare the five letters from Screen(). Frames are the clock here: sixty of them
 * make one second, which is the delay before a result panel appears. The last tests follow the
 * play button's own events and scale animation.
 */
#include <gtest/gtest.h>

#include "platform/tween/tweens.h"
#include "ui/play_button.h"
#include "ui_scene_fixture.h"

class PanelsTest : public UiSceneTest {
 protected:
  PanelsTest() { Load(0); }

  /// Menu, Game panel, Joystick, Fail, Success: the letter when shown, '-' when hidden.
  std::string Screen() {
    std::string s;
    auto flag = [&](const char* path, char letter) {
      // ActiveSelf reads the node's own switch and not its parents'. That is why the joystick
      // counts as shown on the start screen, "M-J--", although the game panel around it is hidden.
      // A missing node counts as hidden.
      Node* n = Find(path);
      s += n && n->ActiveSelf() ? letter : '-';
    };
    flag("Canvas/menuPanel", 'M');
    flag("Canvas/gamePanel", 'G');
    flag("Canvas/gamePanel/joystick", 'J');
    flag("Canvas/failPanel", 'F');
    flag("Canvas/succesPanel", 'S');
    return s;
  }
};

TEST_F(PanelsTest, OneLevelThatFails) {
  EXPECT_EQ(Screen(), "M-J--");
  TapNode("playButton");
  EXPECT_EQ(Game().gameStatus, GameManager::GameStatus::PLAY);
  EXPECT_EQ(Screen(), "-GJ--");
  Game().Fail();
  EXPECT_EQ(Screen(), "-G---") << "the joystick goes at once";
  // Stops one frame short of the second, so that the next single step shows the exact frame on
  // which the panel appears.
  Step(59);
  EXPECT_EQ(Screen(), "-G---");
  Step();
  EXPECT_EQ(Screen(), "-G-F-") << "one second later, over the HUD";
}

TEST_F(PanelsTest, OneLevelThatSucceedsAndMovesOn) {
  TapNode("playButton");
  Game().Success();
  EXPECT_EQ(Screen(), "-G---");
  Step(60);
  EXPECT_EQ(Screen(), "-G--S");
  TapNode("nextLevelButton");
  EXPECT_EQ(Store().GetInt("level"), 2) << "the authored button called NextLevel";
  Step();  // the reloaded scene's first frame
  EXPECT_EQ(Screen(), "M-J--");
}

TEST_F(PanelsTest, BothResultsShowWhenBothHappen) {
  TapNode("playButton");
  Game().Fail();
  Step(30);
  Game().Success();
  // Sixty frames after the failure but only thirty after the success, so just the first panel is
  // due; thirty more complete the second delay.
  Step(30);
  EXPECT_EQ(Screen(), "-G-F-");
  Step(30);
  EXPECT_EQ(Screen(), "-G-FS") << "neither result hides the other";
}

TEST_F(PanelsTest, ARestartDuringTheDelayShowsNoResult) {
  TapNode("playButton");
  Game().Fail();
  Step(30);
  Levels().RestartLevel();
  Step(2);  // the reload, then the new scene's first frame
  EXPECT_EQ(Screen(), "M-J--");
  // Two seconds are twice the delay, so a timer left over from the old scene would have shown its
  // panel by now.
  Step(120);
  EXPECT_EQ(Screen(), "M-J--");
  EXPECT_EQ(Tweens::Get().ActiveCount(), 1u) << "only the new play button's pulse";
}

TEST_F(PanelsTest, TheDelayCountsGameTime) {
  TapNode("playButton");
  Game().Fail();
  engine().time().timeScale = 0.5f;
  // At half speed sixty frames add only 0.5 s of game time, and the panel needs 120.
  Step(60);
  EXPECT_EQ(Screen(), "-G---") << "a real second is half a game second";
  Step(60);
  EXPECT_EQ(Screen(), "-G-F-");
}

TEST_F(PanelsTest, PlayButtonStartsOnceAndHides) {
  // Throws away the events recorded so far, so that the next call returns only what the tap
  // raised.
  TakeRaised();
  TapNode("playButton");
  EXPECT_EQ(TakeRaised(), std::vector<std::string>{"OnGameStarted"});
  EXPECT_FALSE(Find("Canvas/menuPanel/playButton")->ActiveSelf());
  // With the status set back, a second start would be visible both as an event and as a change
  // away from MENU.
  Game().gameStatus = GameManager::GameStatus::MENU;
  // Put the menu back: the button itself stays hidden and cannot be tapped.
  Find("Canvas/menuPanel")->SetActive(true);
  TapNode("menuPanel");
  EXPECT_TRUE(TakeRaised().empty());
  EXPECT_EQ(Game().gameStatus, GameManager::GameStatus::MENU);
}

TEST_F(PanelsTest, PlayButtonBreathesForEver) {
  Node* button = Find("Canvas/menuPanel/playButton");
  Step(29);
  float mid = button->LocalScale().x;
  // Halfway out the scale is near 1.1, the middle between 1 and 1.2.
  EXPECT_GT(mid, 1.05f);
  EXPECT_LT(mid, 1.15f);
  Step(30);
  EXPECT_NEAR(button->LocalScale().x, 1.2f, 1e-3f) << "out in one second";
  Step(60);
  EXPECT_NEAR(button->LocalScale().x, 1.f, 1e-3f) << "and back in the next";
  // Ten more seconds are five full cycles, enough to show that the pulse repeats and does not end
  // after one.
  Step(600);
  EXPECT_TRUE(Tweens::Get().IsTweening(button));
}

TEST_F(PanelsTest, ClickAnimationReplacesThePulseWithOnePop) {
  Node* button = Find("Canvas/menuPanel/playButton");
  auto* play = button->GetComponent<PlayButton>();
  // Called directly instead of by a tap, which would also start the game and hide the button. The
  // pop takes 12 frames, 0.2 s, up to 1.1 and as many back.
  play->ClickAnimation();
  Step(12);
  EXPECT_NEAR(button->LocalScale().x, 1.1f, 1e-3f);
  Step(12);
  EXPECT_NEAR(button->LocalScale().x, 1.f, 1e-3f);
  Step(30);
  EXPECT_FALSE(Tweens::Get().IsTweening(button)) << "the pulse was killed, the pop is over";
  EXPECT_NEAR(button->LocalScale().x, 1.f, 1e-3f);
}
