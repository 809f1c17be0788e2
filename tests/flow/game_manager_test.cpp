/*
 * Takes the game manager through start, success, fail and restart on the test game scene, and
 * compares its status, its events and the analytics reports with what is expected. The scene is
 * loaded before a manager is used, since each load brings a new one. TakeReports and TakeRaised
 * empty what they return, so a call made before an action drops older entries and the next
 * comparison sees only what that action produced.
 */
#include <gtest/gtest.h>

#include "flow_fixture.h"

using Status = GameManager::GameStatus;

TEST_F(FlowTest, FirstFrameSetsTheFrameRateAndReportsTheMenu) {
  Load(flow_test::kGameScene);
  EXPECT_EQ(engine().time().targetFrameRate, 60);
  EXPECT_EQ(Game().gameStatus, Status::MENU);
  EXPECT_EQ(TakeReports(), std::vector<std::string>{"mainMenuLoaded"});
}

TEST_F(FlowTest, StartReportsTutorialStepsOrLevelsByTheLevelNumber) {
  struct Case {
    int level, tutorialCount;
    std::string started, succeeded, failed;
  };
  // Levels 1 and 2 report as tutorial steps under their own number. From level 3 on the reported
  // number is the level minus the count: 4 with count 2 gives levelStarted(2), 4 with count 0
  // gives levelStarted(4).
  const Case cases[] = {
      {1, 0, "tutorialStepStarted(1)", "tutorialStepCompleted", "tutorialStepFailed"},
      {2, 1, "tutorialStepStarted(2)", "tutorialStepCompleted", "tutorialStepFailed"},
      {3, 2, "levelStarted(1)", "levelCompleted", "levelFailed"},
      {4, 2, "levelStarted(2)", "levelCompleted", "levelFailed"},
      // No level was flagged as a tutorial: the count stays 0 and the test
      // is still on the number alone.
      {2, 0, "tutorialStepStarted(2)", "tutorialStepCompleted", "tutorialStepFailed"},
      {3, 0, "levelStarted(3)", "levelCompleted", "levelFailed"},
      {4, 0, "levelStarted(4)", "levelCompleted", "levelFailed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " count " + std::to_string(c.tutorialCount));
    // Both numbers go into the store before the load, so that the new scene's managers start from
    // this case and not from the previous one.
    Store().SetInt("level", c.level);
    Store().SetInt("tutotialCount", c.tutorialCount);
    engine().LoadSceneNow(flow_test::kGameScene);
    Step();
    // Drops the menu report of the first frame, which would otherwise lead the next list.
    TakeReports();
    Game().StartGame();
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"gameplayStarted", c.started}));
    Game().Success();
    EXPECT_EQ(TakeReports(), std::vector<std::string>{c.succeeded});
    Game().Fail();
    EXPECT_EQ(TakeReports(), std::vector<std::string>{c.failed});
  }
}

TEST_F(FlowTest, StatusIsWrittenBeforeEachEventAndNothingIsGuarded) {
  Load(flow_test::kGameScene);
  std::vector<std::string> seen;
  GameManager& game = Game();
  // The inner lambda copies the label, because the parameter is gone when the event fires. The
  // status is read at that moment, so "started:PLAY" shows it was written before the handlers ran.
  auto record = [&](const char* what) {
    return [&, what] { seen.push_back(std::string(what) + ":" + GameStatusName(game.gameStatus)); };
  };
  game.OnGameStarted += record("started");
  game.OnGameSuccessed += record("succeeded");
  game.OnGameFailed += record("failed");
  TakeRaised();
  game.StartGame();
  game.Success();
  game.Success();
  game.Fail();
  EXPECT_EQ(seen, (std::vector<std::string>{"started:PLAY", "succeeded:SUCCESS", "succeeded:SUCCESS", "failed:FAIL"}));
  EXPECT_EQ(game.gameStatus, Status::FAIL);
  EXPECT_EQ(TakeRaised(),
            (std::vector<std::string>{"OnGameStarted", "OnGameSuccessed", "OnGameSuccessed", "OnGameFailed"}));
}

TEST_F(FlowTest, RestartFromAnyStatusGivesAFreshMenu) {
  Load(flow_test::kGameScene);
  Game().StartGame();
  Game().Fail();
  TakeReports();
  Game().RestartLevel();
  EXPECT_EQ(Game().gameStatus, Status::FAIL) << "the reload waits for the end of the frame";
  Step();  // this frame ends with the reload
  Step();  // the new scene's first frame
  EXPECT_EQ(Game().gameStatus, Status::MENU);
  EXPECT_EQ(TakeReports(), std::vector<std::string>{"mainMenuLoaded"});
  Game().StartGame();
  EXPECT_EQ(TakeReports(), (std::vector<std::string>{"gameplayStarted", "tutorialStepStarted(1)"}))
      << "the new manager's handlers are subscribed once, the old ones are gone";
}
