/*
 * Checks the wallet and the upgrades that spend from it, both of which keep their numbers in the
 * settings store. A purchase asks whether a further level exists and whether the wallet covers its
 * price, then raises the level and charges. Upgrade tests build their upgrade through MakeUpgrade,
 * which loads the game scene first because the wallet lives there.
 */
#include <gtest/gtest.h>

#include "flow/upgrade.h"
#include "flow_fixture.h"
#include "platform/engine/registry.h"

namespace {

/// The smallest concrete upgrade: buys a level when it can.
class TestUpgrade : public Upgrade {
 public:
  // The level rises before the charge because DropCost takes the price of the level just reached,
  // while CheckCost looks at the next one. With prices 30 and 50, the first purchase checks 30,
  // moves to level 1 and charges 30. In the opposite order the first purchase would cost nothing.
  void DoUpgrade() override {
    if (!CheckLevel() || !CheckCost()) return;
    SetLevel(Level() + 1);
    DropCost();
  }
  bool Check() override { return CheckLevel() && CheckCost(); }
};
STILLSHOT_COMPONENT(TestUpgrade);

}  // namespace

class UpgradeTest : public FlowTest {
 protected:
  /// A game scene with one upgrade named "Gas" carrying these prices.
  TestUpgrade& MakeUpgrade(std::vector<float> prices, float minValue = 0) {
    Load(flow_test::kGameScene);
    Node* n = SceneTest::Make("Gas");
    // Held inactive so that start-up, which pads the prices and takes minValue as the first value,
    // does not run on empty fields.
    n->SetActive(false);
    auto* u = n->AddComponent<TestUpgrade>();
    u->upgradeName = "Gas";
    u->costsList = std::move(prices);
    u->minValue = minValue;
    n->SetActive(true);  // created now, with the fields set
    Step();
    return *u;
  }
  MoneyManager& Wallet() { return *MoneyManager::Instance(); }
};

TEST_F(FlowTest, WalletStoresZeroOnFirstReadAndAnnouncesEveryWrite) {
  Load(flow_test::kGameScene);
  MoneyManager& wallet = *MoneyManager::Instance();
  EXPECT_FALSE(Store().HasKey("totalMoney"));
  EXPECT_EQ(wallet.TotalMoney(), 0);
  EXPECT_TRUE(Store().HasKey("totalMoney"));
  int changes = 0;
  wallet.onMoneyChanged += [&] { ++changes; };
  wallet.SetTotalMoney(40);
  wallet.SetTotalMoney(40);
  wallet.SetTotalMoney(-15);
  EXPECT_EQ(changes, 3) << "the same value again still announces";
  EXPECT_EQ(Store().GetFloat("totalMoney"), -15) << "no clamping";
  Store().SetFloat("totalMoney", 7.5f);
  EXPECT_EQ(wallet.TotalMoney(), 7.5f) << "every read goes to the store";
}

TEST_F(UpgradeTest, MissingPricesArePaddedWithZeros) {
  TestUpgrade& u = MakeUpgrade({10, 20, 30});
  ASSERT_EQ(u.costsList.size(), 10u);
  EXPECT_EQ(u.costsList[2], 30);
  for (std::size_t i = 3; i < 10; ++i) EXPECT_EQ(u.costsList[i], 0) << i;
}

TEST_F(UpgradeTest, APurchaseTestsThePriceOfTheNextLevelAndChargesIt) {
  TestUpgrade& u = MakeUpgrade({30, 50});
  // 100 - 30 leaves 70, and 70 - 50 leaves 20. The third price is a padded zero, so an empty
  // wallet still passes the check.
  Wallet().SetTotalMoney(100);
  EXPECT_TRUE(u.Check());
  u.DoUpgrade();
  EXPECT_EQ(u.Level(), 1);
  EXPECT_EQ(Wallet().TotalMoney(), 70);
  u.DoUpgrade();
  EXPECT_EQ(Wallet().TotalMoney(), 20);
  Wallet().SetTotalMoney(0);
  EXPECT_TRUE(u.CheckCost()) << "padded levels are free";
  EXPECT_EQ(Store().GetInt("Gaslevel"), 2);
}

TEST_F(UpgradeTest, PriceIndexOutsideTheListIsClamped) {
  TestUpgrade& u = MakeUpgrade({5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
  Wallet().SetTotalMoney(1000);
  // Ten prices have the indexes 0 to 9; at level 10 the next price would be index 10, past the
  // end.
  u.SetLevel(10);
  EXPECT_FALSE(u.CheckLevel());
  EXPECT_FALSE(u.CheckCost()) << "no price after the last level";
  u.SetLevel(0);
  // At level 0 the price of the level reached would be index -1, so no money may be taken.
  u.DropCost();
  EXPECT_EQ(Wallet().TotalMoney(), 1000) << "nothing reached, nothing charged";
  u.SetLevel(-3);
  EXPECT_FALSE(u.CheckCost());
  u.DropCost();
  EXPECT_EQ(Wallet().TotalMoney(), 1000);
}

TEST_F(UpgradeTest, ValueIsClampedBetweenZeroAndTheMaximum) {
  TestUpgrade& u = MakeUpgrade({}, 10);
  EXPECT_EQ(u.CurrentValue(), 10);
  // Starting at 99 makes the increase run into the maximum of 100.
  u.SetCurrentValue(99);
  u.Increase();
  EXPECT_EQ(u.CurrentValue(), 100);
  u.SetCurrentValue(-5);
  EXPECT_EQ(u.CurrentValue(), 0) << "the floor is 0, not minValue";
  // 25 / 100 gives 0.25; minValue, 10 here, plays no part in the ratio.
  u.SetCurrentValue(25);
  EXPECT_FLOAT_EQ(u.Normalize(), 0.25f);
  EXPECT_FLOAT_EQ(u.normalizeValue, 0.25f);
}

TEST_F(UpgradeTest, StoredLevelSurvivesARestartButTheValueStartsOver) {
  TestUpgrade& u = MakeUpgrade({}, 4);
  u.SetLevel(3);
  u.SetCurrentValue(50);
  // A new upgrade of the same name, as the reloaded scene would bring.
  TestUpgrade& again = MakeUpgrade({}, 4);
  // The second MakeUpgrade loaded the scene anew, so u belongs to the replaced scene and must not
  // be used from here on.
  EXPECT_EQ(again.Level(), 3);
  EXPECT_EQ(again.CurrentValue(), 4);
}

TEST_F(UpgradeTest, CompletingALevelResetsTheUpgrade) {
  TestUpgrade& u = MakeUpgrade({}, 4);
  u.SetLevel(3);
  u.SetCurrentValue(50);
  Levels().NextLevel();
  // No Step has run since NextLevel, so the reload is still pending and u can be read below. The
  // fallback of -1 shows that the reset really wrote the keys.
  EXPECT_EQ(Store().GetInt("Gaslevel", -1), 0);
  EXPECT_EQ(Store().GetFloat("GascurrentValue", -1), 4);
  EXPECT_EQ(u.Level(), 0);
  EXPECT_EQ(Store().GetInt("level"), 2) << "the reset runs before the level number rises";
}
