/*
 * Checks two parts of the HUD against real manager components: the money bar, with its short text
 * and icon pulse, and the level label. Each test puts values in the store first, then creates the
 * managers and the scripts, and steps the engine so that they start. Later changes go through
 * MoneyManager, and the bar must follow them without another step.
 */
#include <gtest/gtest.h>

#include "platform/tween/tweens.h"
#include "ui/level_text.h"
#include "ui/money_bar.h"
#include "ui_code_fixture.h"

class HudTest : public UiCodeTest {
 protected:
  MoneyBar& MakeBar() {
    Make("Services")->AddComponent<MoneyManager>();
    Node* bar = Rect("moneyBar", nullptr);
    auto* mb = bar->AddComponent<MoneyBar>();
    mb->moneyIcon = Rect("moneyIcon", bar);
    mb->moneyText = AddText(Rect("moneyText", bar), Rgba());
    return *mb;
  }
};

TEST_F(HudTest, MoneyBarShowsTheStoredTotalShortAndFollowsChanges) {
  // Stored before MakeBar creates the manager, so the first text shown comes from the saved total.
  Store().SetFloat("totalMoney", 1500);
  MoneyBar& bar = MakeBar();
  Step();
  EXPECT_EQ(bar.moneyText->text, "1.5K");
  MoneyManager::Instance()->SetTotalMoney(999.4f);
  EXPECT_EQ(bar.moneyText->text, "999");
  MoneyManager::Instance()->SetTotalMoney(-5000);
  EXPECT_EQ(bar.moneyText->text, "-5000");
}

TEST_F(HudTest, IconPulseRestartsFromOneAtEveryChange) {
  MoneyBar& bar = MakeBar();
  Step();
  Node* icon = bar.moneyIcon.get();
  MoneyManager::Instance()->SetTotalMoney(10);
  Step(2);  // 0.033 s of a 0.04 s leg
  // The first leg grows from 1 to 1.2 in 0.04 s. Two frames are 0.0333 s, so the scale is 1 + 0.2
  // * 0.0333 / 0.04, about 1.167.
  EXPECT_NEAR(icon->LocalScale().x, 1 + 0.2f * (2 / 60.f) / 0.04f, 1e-3f);
  MoneyManager::Instance()->SetTotalMoney(20);
  EXPECT_EQ(icon->LocalScale(), Vec3(1)) << "the unfinished pulse is dropped";
  // Three frames are 0.05 s, already on the way back; two more make 0.083 s, just past the full
  // 0.08 s.
  Step(3);
  EXPECT_LT(icon->LocalScale().x, 1.2f);
  Step(2);
  EXPECT_NEAR(icon->LocalScale().x, 1.f, 1e-4f) << "out and back in 0.08 s";
  EXPECT_FALSE(Tweens::Get().IsTweening(icon));
}

TEST_F(HudTest, LevelTextCountsWithoutTheTwoTutorials) {
  struct Case {
    bool tutorial;
    int level;
    bool shown;
    std::string text;
  };
  const Case cases[] = {
      {true, 1, false, "authored"},
      {false, 5, true, "Level 3"},
      {false, 3, true, "Level 1"},
      // A level not flagged as a tutorial among the first two still loses the fixed 2.
      {false, 2, true, "Level 0"},
      {false, 1, true, "Level -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The level is stored before the new scene gets its LevelManager, and the new scene drops the
    // objects of the previous case.
    Store().SetInt("level", c.level);
    engine().NewEmptyScene();
    auto* levels = Make("Services")->AddComponent<LevelManager>();
    Node* level = Make("Level");
    level->AddComponent<LevelProperties>()->isTutorial = c.tutorial;
    levels->currentLevel = level->GetComponent<LevelProperties>();
    Node* label = Make("levelText");
    label->SetActive(!c.shown);  // the script puts it the other way
    Text* text = AddText(label, Rgba());
    text->text = "authored";
    Make("hud")->AddComponent<LevelText>()->levelText = text;
    Step();
    EXPECT_EQ(label->ActiveSelf(), c.shown);
    EXPECT_EQ(text->text, c.text);
  }
}
