// The start screen follows the level's kind, and the tutorial loop button
// starts the game as the play button does.
#include "platform/ui/actions.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial_fixture.h"

namespace {

using Status = GameManager::GameStatus;

// The parameter is the level's kind, true for a tutorial. Running the body for both values checks
// every element in both directions, from hidden to shown and from shown to hidden.
class TutorialManagerTest : public TutorialTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TutorialManagerTest, ShowsTheLoopButtonOnlyInTutorialLevels) {
  bool tutorial = GetParam();
  Services(tutorial);
  // Authored the other way round, so that every element has to change.
  loopButton->SetActive(!tutorial);
  playButton->SetActive(tutorial);
  playerHealth->SetActive(tutorial);
  // The manager is added only after the three elements have been set to the wrong state, so
  // whatever is right after the step is the manager's doing.
  Make("TutorialManager")->AddComponent<TutorialManager>();
  Step();
  EXPECT_EQ(loopButton->ActiveSelf(), tutorial);
  EXPECT_EQ(playButton->ActiveSelf(), !tutorial);
  EXPECT_EQ(playerHealth->ActiveSelf(), !tutorial);
}

INSTANTIATE_TEST_SUITE_P(LevelKind, TutorialManagerTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Tutorial" : "Normal"; });

TEST_F(TutorialTest, ALevellessSceneCountsAsANormalLevel) {
  Services(false);
  // The service object stays and only its level reference is emptied, so the manager has to cope
  // with a missing level and not with a missing service.
  levels->currentLevel.reset();
  loopButton->SetActive(true);
  playButton->SetActive(false);
  Make("TutorialManager")->AddComponent<TutorialManager>();
  Step();
  EXPECT_FALSE(loopButton->ActiveSelf());
  EXPECT_TRUE(playButton->ActiveSelf());
}

TEST_F(TutorialTest, TheLoopButtonsAuthoredCallStartsTheGameOnceAndHidesIt) {
  Services(true);
  auto* manager = Make("TutorialManager")->AddComponent<TutorialManager>();
  Step();
  int started = 0;
  // The handler runs inside Invoke. Finding the button still active here and inactive after the
  // call pins the order: start first, hide second.
  game->OnGameStarted += [&] {
    ++started;
    EXPECT_TRUE(loopButton->ActiveSelf()) << "the game starts before the button goes";
  };
  ASSERT_TRUE(UiActions::Get().Has(*manager, "StartTutorial"));
  ASSERT_TRUE(UiActions::Get().Invoke(*manager, "StartTutorial"));
  EXPECT_EQ(game->gameStatus, Status::PLAY);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(loopButton->ActiveSelf());
}

}  // namespace
