// What the fight pays and what the money buys: the coin reward's amounts,
// each paid once, shown over the enemy and on the result panels; the focus
// upgrade's purchase, its effect on slow motion, and its reset.
#include <gtest/gtest.h>

#include "control/time_manager.h"
#include "flow/coin_reward.h"
#include "flow/focus_upgrade.h"
#include "flow/upgrade_manager.h"
#include "flow_fixture.h"
#include "health/enemy_health.h"
#include "ui/coin_popup.h"

class CoinsTest : public FlowTest {
 protected:
  void SetUp() override {
    Load(flow_test::kGameScene);
    // The "+N" template and a result panel's text, built in code.
    Node* popup = SceneTest::Make("PopupTemplate");
    popupText = SceneTest::Make("Label", popup)->AddComponent<Text>();
    auto* p = popup->AddComponent<CoinPopup>();
    p->text = Ref<Text>(popupText);
    panelText = SceneTest::Make("earned")->AddComponent<Text>();
    Node* n = SceneTest::Make("Reward");
    n->SetActive(false);
    reward = n->AddComponent<CoinReward>();
    reward->killCoins = 10;
    reward->headshotCoins = 8;
    reward->winCoins = 25;
    reward->popupTemplate = Ref<CoinPopup>(p);
    reward->earnedTexts = {Ref<Text>(panelText)};
    n->SetActive(true);
    Step();
  }
  EnemyHealth* MakeEnemy(const char* name, Vec3 at) {
    Node* e = SceneTest::Make(name);
    e->SetPosition(at);
    auto* h = e->AddComponent<EnemyHealth>();
    Step();
    return h;
  }
  float Money() { return MoneyManager::Instance()->TotalMoney(); }
  /// The texts of the "+N" clones (the template itself left out).
  std::vector<std::string> Popups() {
    std::vector<std::string> out;
    for (CoinPopup* p : engine().FindAll<CoinPopup>())
      if (p->text.get() != popupText) out.push_back(p->text->text);
    return out;
  }

  CoinReward* reward = nullptr;
  Text* popupText = nullptr;
  Text* panelText = nullptr;
};

TEST_F(CoinsTest, AKillAHeadshotAndAWinEachPayOnceIntoTheWallet) {
  EXPECT_EQ(panelText->text, "+0 COINS") << "a fresh level has earned nothing yet";
  MoneyManager::Instance()->SetTotalMoney(5);
  EnemyHealth* body = MakeEnemy("Body", {0, 0, 10});
  EnemyHealth* head = MakeEnemy("Head", {2, 0, 12});
  head->SetIsHeadShot(true);

  reward->PayKill(*body);
  reward->PayKill(*body);  // the minimum is announced again on every hit of a corpse
  EXPECT_EQ(Money(), 15);
  reward->PayKill(*head);
  EXPECT_EQ(Money(), 33) << "a headshot pays the kill and its bonus";
  EXPECT_EQ(Popups(), (std::vector<std::string>{"+10", "+18"}));

  Game().Success();
  Game().Success();
  EXPECT_EQ(Money(), 58) << "the win bonus, once";
  EXPECT_EQ(reward->Earned(), 53);
  EXPECT_EQ(panelText->text, "+53 COINS");
  EXPECT_EQ(Store().GetFloat("totalMoney"), 58) << "kept in the store";
  auto raised = TakeRaised();
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "coinsForKill"), 1);
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "coinsForHeadshot"), 1);
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "coinsForWin"), 1);

  // The "+N" rises and goes, in real time even in slow motion.
  Vec3 start = engine().FindAll<CoinPopup>().back()->node()->Position();
  engine().time().timeScale = 0.05f;
  Simulate(0.6f);
  auto popups = engine().FindAll<CoinPopup>();
  ASSERT_EQ(popups.size(), 3u);
  EXPECT_GT(popups.back()->node()->Position().y, start.y + 0.2f);
  Simulate(1.f);
  EXPECT_EQ(Popups().size(), 0u) << "gone after its rise";
}

class FocusTest : public FlowTest {
 protected:
  /// The upgrade as the game scene authors it, in the scene now loaded.
  FocusUpgrade& MakeFocus() {
    Node* n = SceneTest::Make("Focus");
    n->SetActive(false);
    auto* u = n->AddComponent<FocusUpgrade>();
    u->upgradeName = "focus";
    u->costsList = {100, 160, 240};
    u->maxLevel = 3;
    u->maxValue = 45;
    u->increseAmount = 15;
    n->SetActive(true);
    Step();
    return *u;
  }
  float Bonus() { return TimeManager::Instance()->slowEaseBonus; }
  void Buy() { UpgradeManager::Instance()->UpgradeGas(); }
  MoneyManager& Wallet() { return *MoneyManager::Instance(); }
};

TEST_F(FocusTest, BuyingChargesThePriceAndQuickensSlowMotionUntilTheLevelIsDone) {
  Load(flow_test::kGameScene);
  FocusUpgrade* focus = &MakeFocus();
  EXPECT_EQ(Bonus(), 0);
  Wallet().SetTotalMoney(150);
  Buy();
  EXPECT_EQ(Wallet().TotalMoney(), 50);
  EXPECT_EQ(focus->Level(), 1);
  EXPECT_EQ(Bonus(), 15);
  Buy();
  EXPECT_EQ(Wallet().TotalMoney(), 50) << "the second level costs 160: not affordable";
  EXPECT_EQ(Bonus(), 15);

  // A restart after a loss: the value starts over, the effect is rebuilt
  // from what was paid.
  Levels().RestartLevel();
  Step();
  focus = &MakeFocus();
  EXPECT_EQ(focus->Level(), 1);
  EXPECT_EQ(Bonus(), 15);
  Wallet().SetTotalMoney(1000);
  Buy();
  Buy();
  Buy();
  EXPECT_EQ(focus->Level(), 3);
  EXPECT_EQ(Wallet().TotalMoney(), 1000 - 160 - 240) << "nothing past the top level";
  EXPECT_EQ(Bonus(), 45);

  // Completing the level resets it: the next level plays without it.
  Levels().NextLevel();
  EXPECT_EQ(Bonus(), 0);
  EXPECT_EQ(Store().GetInt("focuslevel", -1), 0);
  Step();
  focus = &MakeFocus();
  EXPECT_EQ(focus->Level(), 0);
  EXPECT_EQ(Bonus(), 0);
  EXPECT_EQ(Wallet().TotalMoney(), 600) << "the money spent stays spent";
}
