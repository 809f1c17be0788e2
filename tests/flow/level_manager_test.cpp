/*
 * Checks how the stored level number and tutotialCount choose the template that is cloned into the
 * scene, and how each way of changing level alters them. Tests that need a given position write
 * the store before Load. NextLevel, RestartLevel and ClearPref reload the scene at the end of the
 * frame, so a Step must come before the new template is checked; PreviousLevel swaps the clone at
 * once.
 */
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "platform/tween/tweens.h"

namespace {

// One stop on the course: the stored numbers and the template expected before NextLevel is called.
struct Played {
  int level, tutorialCount;
  std::string templateName;
};

}  // namespace

TEST_F(FlowTest, FreshInstallStoresDefaultsOnFirstRead) {
  EXPECT_FALSE(Store().HasKey("level"));
  Load(flow_test::kGameScene);
  // The fallback of -1 tells a stored value from a missing key, which a fallback equal to the
  // default would hide.
  EXPECT_EQ(Store().GetInt("level", -1), 1);
  EXPECT_EQ(Store().GetInt("tutotialCount", -1), 0);
  EXPECT_EQ(Template(), "T1");
  EXPECT_EQ(Levels().currentLevel->node()->Position(), Vec3(0, 0, 5)) << "placed as the template stands";
}

TEST_F(FlowTest, NextLevelWalksTheTutorialsOnceThenCyclesTheNormalLevels) {
  Load(flow_test::kGameScene);
  // The normal levels follow (level - count - 1) mod 3. Level 3 with count 2 gives 0, so L1; level
  // 6 gives 3 mod 3 = 0, so L1 comes round again.
  const std::vector<Played> course = {
      {1, 0, "T1"}, {2, 1, "T2"}, {3, 2, "L1"}, {4, 2, "L2"}, {5, 2, "L3"}, {6, 2, "L1"}, {7, 2, "L2"},
  };
  for (std::size_t i = 0; i < course.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(Levels().Level(), course[i].level);
    EXPECT_EQ(Levels().TutotialCount(), course[i].tutorialCount);
    EXPECT_EQ(Template(), course[i].templateName);
    Levels().NextLevel();
    Step();  // the reload happens at the end of the frame
  }
}

TEST_F(FlowTest, RestartKeepsTheStoredValuesAndTheTemplate) {
  Store().SetInt("level", 4);
  Store().SetInt("tutotialCount", 2);
  Load(flow_test::kGameScene);
  // Kept for its address only; the manager is replaced by the reload and must not be used through
  // this pointer after the Step.
  LevelManager* before = &Levels();
  ASSERT_EQ(Template(), "L2");
  Game().Fail();
  Levels().RestartLevel();
  Step();
  EXPECT_NE(&Levels(), before) << "the reload brings a new manager";
  EXPECT_EQ(Template(), "L2");
  EXPECT_EQ(Levels().Level(), 4);
  EXPECT_EQ(Game().gameStatus, GameManager::GameStatus::MENU);
}

TEST_F(FlowTest, LevelCompletedCountsOnlyTutorialLevels) {
  // From a tutorial level both numbers rise; from a normal level only the level.
  Store().SetInt("level", 2);
  Store().SetInt("tutotialCount", 1);
  Load(flow_test::kGameScene);
  int completions = 0;
  Levels().levelCompleted += [&] { ++completions; };
  Levels().NextLevel();
  EXPECT_EQ(completions, 1);
  // The numbers are stored within NextLevel itself, so they can be read before the Step that
  // performs the reload.
  EXPECT_EQ(Store().GetInt("level"), 3);
  EXPECT_EQ(Store().GetInt("tutotialCount"), 2);
  Step();
  ASSERT_EQ(Template(), "L1");
  Levels().NextLevel();
  EXPECT_EQ(Store().GetInt("level"), 4);
  EXPECT_EQ(Store().GetInt("tutotialCount"), 2);
  EXPECT_EQ(TakeRaised(), (std::vector<std::string>{"levelCompleted", "levelCompleted"}));
}

TEST_F(FlowTest, ClearPrefDeletesEveryKeyAndStartsOverAtTheFirstTutorial) {
  Store().SetInt("level", 6);
  Store().SetInt("tutotialCount", 2);
  Store().SetFloat("totalMoney", 250);
  Store().SetInt("Gaslevel", 3);
  Store().SetFloat("GascurrentValue", 12);
  Load(flow_test::kGameScene);
  Levels().ClearPref();
  // Must be checked before the Step: the reloaded scene reads its level again and thereby writes
  // the defaults back.
  EXPECT_TRUE(Store().All().empty());
  Step();
  EXPECT_EQ(Template(), "T1");
  EXPECT_EQ(MoneyManager::Instance()->TotalMoney(), 0);
}

TEST_F(FlowTest, PreviousLevelSwapsTheCloneWithoutReload) {
  Store().SetInt("level", 5);
  Store().SetInt("tutotialCount", 2);
  Load(flow_test::kGameScene);
  GameManager* game = &Game();
  // A Ref turns false once its object is destroyed, so the old clone can be tested later without
  // touching freed memory.
  Ref<LevelProperties> old = Levels().currentLevel;
  ASSERT_EQ(Template(), "L3");
  Levels().PreviousLevel();
  EXPECT_FALSE(old) << "the old clone is gone at once";
  EXPECT_EQ(Template(), "L2");
  EXPECT_EQ(Store().GetInt("tutotialCount"), 2);
  Step();
  EXPECT_EQ(&Game(), game) << "no scene reload";
  // Exactly one clone after a full frame: the swap neither leaves the old one behind nor adds a
  // second.
  EXPECT_EQ(engine().FindAll<LevelProperties>().size(), 1u);
}

TEST_F(FlowTest, LowLevelNumbersClampToAValidTemplate) {
  // Stepping back past the finished tutorials leaves no template of its own
  // for the number; the first template left stands in, down to level 0.
  Store().SetInt("level", 3);
  Store().SetInt("tutotialCount", 2);
  Load(flow_test::kGameScene);
  // The second 0 is the floor: stepping back from level 0 stays there and still finds a template.
  for (int expected : {2, 1, 0, 0}) {
    Levels().PreviousLevel();
    EXPECT_EQ(Levels().Level(), expected);
    EXPECT_EQ(Template(), "L1");
  }
}

TEST_F(FlowTest, IncreaseLevelOnlyRaisesTheNumber) {
  Load(flow_test::kGameScene);
  Levels().IncreaseLevel();
  EXPECT_EQ(Store().GetInt("level"), 2);
  EXPECT_EQ(Store().GetInt("tutotialCount"), 0);
  EXPECT_EQ(Template(), "T1") << "the clone stays until the next load";
}

TEST_F(FlowTest, AListWithoutNormalLevelsReplaysTheLastTemplate) {
  Load(flow_test::kTutorialsOnlyScene);
  EXPECT_EQ(Template(), "T1");
  // The first call moves from T1 to T2. The next two find no normal level and play T2 again, while
  // the level goes on to 3 and 4.
  for (const char* expected : {"T2", "T2", "T2"}) {
    Levels().NextLevel();
    Step();
    EXPECT_EQ(Template(), expected);
  }
  EXPECT_EQ(Store().GetInt("level"), 4);
  EXPECT_EQ(Store().GetInt("tutotialCount"), 3) << "each replay of the tutorial still counts";
}

TEST_F(FlowTest, AnEmptyListPlaysNothingAndDoesNotCrash) {
  engine().NewEmptyScene();
  // This manager has no templates, so there is no current level, and the calls below must cope
  // with that.
  LevelManager* levels = Make("Services")->AddComponent<LevelManager>();
  Step();
  EXPECT_FALSE(levels->currentLevel);
  EXPECT_EQ(levels->CurrentTemplateName(), "");
  levels->PreviousLevel();
  levels->TutorialCounter();
  EXPECT_EQ(levels->TutotialCount(), 0);
}

TEST_F(FlowTest, RestartStopsTweensWhereTheyStand) {
  Load(flow_test::kGameScene);
  Node* survivor = Make("survivor");
  // The node has to outlive the reload, or its scale could not be read afterwards.
  engine().DontDestroyOnLoad(survivor);
  Tweens::Get().ScaleTo(survivor, Vec3(2), 1.f).SetEase(Ease::Linear);
  bool delayedRan = false;
  Tweens::Get().DelayedCall(0.1f, [&] { delayedRan = true; });
  // Three frames are 0.05 s: the linear tween from 1 to 2 stands near 1.05, and the call delayed
  // by 0.1 s has not run yet.
  Step(3);
  float reached = survivor->LocalScale().x;
  ASSERT_GT(reached, 1.f);
  ASSERT_LT(reached, 2.f);
  Game().RestartLevel();
  EXPECT_FLOAT_EQ(survivor->LocalScale().x, reached) << "killed, not completed";
  // A whole second, long enough for both the tween and the delayed call to have finished had
  // either survived the restart.
  Step(60);
  EXPECT_FLOAT_EQ(survivor->LocalScale().x, reached);
  EXPECT_FALSE(delayedRan);
  EXPECT_EQ(Game().gameStatus, GameManager::GameStatus::MENU);
}

TEST_F(FlowTest, TheLevelsSlowMotionFlagReachesTheTimeControl) {
  TimeManager* time = TimeManager::Instance();
  // The flag has to start out true, otherwise finding it false after the load would prove nothing.
  ASSERT_TRUE(time->timeSlowable);
  Load(flow_test::kGameScene);  // the test templates are authored not slowable
  EXPECT_FALSE(TimeManager::Instance()->timeSlowable);
}
