/*
 * Subscribes at start to the win and to the minimum-health event of each enemy the level lists,
 * and turns those events into payments. PayKill and PayWin drop repeats, then both go through Pay,
 * which updates this play's total, the wallet and the labels. The coin events are raised last, so
 * their listeners see the new totals.
 */
#include "flow/coin_reward.h"

#include <algorithm>
#include <cmath>

#include "combat/enemy.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/level_properties.h"
#include "flow/money_manager.h"
#include "health/enemy_health.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "ui/coin_popup.h"

STILLSHOT_COMPONENT(CoinReward);

void CoinReward::Reflect(Fields& f) {
  f("killCoins", killCoins);
  f("headshotCoins", headshotCoins);
  f("winCoins", winCoins);
  f("popupTemplate", popupTemplate);
  f("popupHeight", popupHeight);
  f("earnedTexts", earnedTexts);
}

void CoinReward::OnStart() {
  ShowEarned();
  if (GameManager* game = GameManager::Instance())
    game->OnGameSuccessed += [self = Ref<CoinReward>(this)] {
      if (self) self->PayWin();
    };
  LevelManager* levels = LevelManager::Instance();
  LevelProperties* level = levels ? levels->currentLevel.get() : nullptr;
  // Without a level no kill is watched, but the win handler is already in place.
  if (!level) return;
  for (const Ref<Enemy>& enemy : level->enemies) {
    Enemy* e = enemy.get();
    EnemyHealth* health = e ? e->node()->GetComponent<EnemyHealth>() : nullptr;
    if (!health) continue;
    // The minimum is announced on every assignment that leaves it there;
    // PayKill pays each enemy once.
    health->OnHealtMin += [self = Ref<CoinReward>(this), h = Ref<EnemyHealth>(health)] {
      if (self && h) self->PayKill(*h);
    };
  }
}

float CoinReward::KillReward(bool headshot) const {
  // With the defaults a headshot pays 10 + 10 = 20. A negative setting counts as 0, so it cannot
  // take coins away.
  return std::max(0.f, killCoins) + (headshot ? std::max(0.f, headshotCoins) : 0.f);
}

void CoinReward::PayKill(EnemyHealth& enemy) {
  // A handle to a destroyed enemy reads null, so a new enemy at a reused address does not pass for
  // a paid one.
  for (const Ref<EnemyHealth>& p : paid_)
    if (p.get() == &enemy) return;
  paid_.emplace_back(&enemy);
  bool headshot = enemy.IsHeadShot();
  float amount = KillReward(headshot);
  Pay(amount);
  if (CoinPopup* popup = popupTemplate.get()) {
    Vec3 at = enemy.node()->Position() + Vec3(0, popupHeight, 0);
    if (Node* shown = Engine::Current().Instantiate(popup->node(), at, Quat(1, 0, 0, 0)))
      if (CoinPopup* p = shown->GetComponent<CoinPopup>()) p->Show(amount);
  }
  (headshot ? coinsForHeadshot : coinsForKill).Raise();
}

void CoinReward::PayWin() {
  if (winPaid_) return;
  winPaid_ = true;
  Pay(std::max(0.f, winCoins));
  coinsForWin.Raise();
}

void CoinReward::Pay(float amount) {
  earned_ += amount;
  if (MoneyManager* wallet = MoneyManager::Instance()) wallet->SetTotalMoney(wallet->TotalMoney() + amount);
  ShowEarned();
}

void CoinReward::ShowEarned() {
  // The total stays a float and is rounded only for display: 12.5 shows as "+13 COINS".
  std::string text = "+" + std::to_string(static_cast<long>(std::lround(earned_))) + " COINS";
  for (const Ref<Text>& t : earnedTexts)
    if (Text* label = t.get()) label->SetText(text);
}
