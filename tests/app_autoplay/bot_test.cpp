// The bot around the levels: the button it taps for each status, and how it
// gives up. The levels themselves are played end to end (e2e_test.cpp).
#include <string>

#include "app/autoplay.h"
#include "autoplay_fixture.h"

namespace {

class BotTest : public AutoplayTest {
 protected:
  BotTest() {
    input().AddSource([this](Input& in) {
      if (bot) bot->Feed(in);
    });
  }
  void Install(AutoplaySettings settings = {}) { bot = std::make_unique<Autoplay>(engine(), settings); }
  GameManager* MakeGame(GameManager::GameStatus status) {
    auto* gm = Make("Services")->AddComponent<GameManager>();
    gm->gameStatus = status;
    return gm;
  }

  std::unique_ptr<Autoplay> bot;
};

TEST_F(BotTest, EachScreenGetsItsButton) {
  using S = GameManager::GameStatus;
  struct Case {
    S status;
    const char* button;
  };
  const char* all[] = {"playButton", "tutorialLoopButton", "restartButton", "nextLevelButton"};
  for (Case c : {Case{S::MENU, "playButton"}, Case{S::MENU, "tutorialLoopButton"}, Case{S::FAIL, "restartButton"},
                 Case{S::SUCCESS, "nextLevelButton"}}) {
    SCOPED_TRACE(c.button);
    NewScene();
    ResetServices();
    MakeGame(c.status);
    int clicks[4] = {};
    // Only the case's button shows (as the game shows one at a time);
    // the others are there but hidden, side by side so none covers another.
    for (int i = 0; i < 4; ++i) {
      Button* b = MakeButton(all[i], {200.f + 220.f * i, 1000}, &clicks[i]);
      b->node()->SetActive(std::string(all[i]) == c.button);
    }
    Install();
    Step(80);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(clicks[i], std::string(all[i]) == c.button ? 1 : 0) << all[i];
    EXPECT_FALSE(bot->Finished());
  }
}

TEST_F(BotTest, ATapOnPlayStartsTheGame) {
  GameManager* game = MakeGame(GameManager::GameStatus::MENU);
  int clicks = 0;
  MakeButton("playButton", {540, 900}, &clicks)->AddListener([game] { game->StartGame(); });
  Install();
  Step(60);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::PLAY);
}

TEST_F(BotTest, GivesUpWithAClearMessageWhenNothingMoves) {
  MakeGame(GameManager::GameStatus::MENU);  // and no button to press
  Install({.levels = 3, .stuckFrames = 120});
  Step(100);
  EXPECT_FALSE(bot->Stuck());
  Step(40);
  EXPECT_TRUE(bot->Stuck());
  EXPECT_TRUE(bot->Finished());
  EXPECT_FALSE(bot->Done());
  std::string problem = bot->Problem();
  EXPECT_NE(problem.find("stuck"), std::string::npos) << problem;
  EXPECT_NE(problem.find("MENU"), std::string::npos) << problem;
  EXPECT_NE(problem.find("0 levels finished"), std::string::npos) << problem;
  // Given up, the finger stays off the screen.
  Step(5);
  EXPECT_FALSE(input().PointerHeld());
}

TEST_F(BotTest, GivesUpOnALevelThatKeepsComingBack) {
  AutoplaySettings settings;
  settings.maxTries = 2;
  Install(settings);
  // The same level loaded again and again, as a restart after a loss does.
  for (int play = 1; play <= 3; ++play) {
    NewScene();
    ResetServices();
    MakeGame(GameManager::GameStatus::FAIL);
    Step(2);
    EXPECT_EQ(bot->Try(), play);
    EXPECT_EQ(bot->Stuck(), play == 3);
  }
  EXPECT_NE(bot->Problem().find("lost 2 times in a row"), std::string::npos) << bot->Problem();
}

TEST_F(BotTest, ARunThatEndsShortSaysHowFarItGot) {
  Install({.levels = 2});
  Step(10);  // no game scene yet: the loading screen
  EXPECT_FALSE(bot->Finished());
  EXPECT_NE(bot->Problem().find("0 of 2 levels"), std::string::npos) << bot->Problem();

  auto unlimited = std::make_unique<Autoplay>(engine(), AutoplaySettings{});
  EXPECT_EQ(unlimited->Problem(), "") << "without a level count, stopping early is no problem";
}

}  // namespace
