// A restart while the second text is due: the reloaded level starts over and
// the text never shows. Runs the authored-data route of the real game (a
// scene file, a level template, the loop of a scene reload).
#include "tutorial/tutorial_level2.h"
#include "tutorial_fixture.h"
#include "ui/reaction_text.h"

namespace {

class RestartTest : public TutorialTest {
 protected:
  RestartTest() {
    engine().SetContentRoot(std::filesystem::path(STILLSHOT_TEST_DIR) / "tutorial" / "content");
    engine().LoadSceneNow(0);
    Step();
  }
  TutorialLevel2* Level() { return engine().FindFirst<TutorialLevel2>(); }
  std::size_t TextsShown() { return engine().FindAll<ReactionText>(true).size(); }
  Node* Player() { return EnemyManager::Instance()->player->node(); }
};

TEST_F(RestartTest, ARestartDuringTheWaitForTheSecondTextShowsNoSecondText) {
  ASSERT_NE(Level(), nullptr);
  Player()->SetPosition({0, 0, 5});
  Step();
  ASSERT_TRUE(Level()->timeUpgradePicked);
  Simulate(1.1f + 0.5f + 2.f);  // landed, first text shown, second due in three seconds
  ASSERT_EQ(TextsShown(), 1u);

  LevelManager::Instance()->RestartLevel();
  Step(2);  // the reload at the end of the first frame, the new scene's start in the second
  ASSERT_NE(Level(), nullptr);
  EXPECT_FALSE(Level()->timeUpgradePicked) << "a fresh level";
  EXPECT_EQ(TextsShown(), 0u) << "the first text went with the old scene";
  EXPECT_FALSE(TimeManager::Instance()->timeSlowable) << "slow motion is off again until the clock";

  Simulate(6);
  EXPECT_EQ(TextsShown(), 0u);
  EXPECT_FALSE(Level()->timeUpgradePicked) << "the player stands back at the start, far from the clock";
}

}  // namespace
