#pragma once
/// Pays the player for the fight: coins for every enemy killed, more when
/// the kill was a headshot, and a bonus when the level is won, all into the
/// money wallet (whose bar pulses on each change). A "+N" rises over each
/// enemy it pays for, and the result panels show what this play of the
/// level earned. The amounts are tuning of the game scene.
#include <string>
#include <vector>

#include "core/event.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives
#include "platform/engine/fields.h"
#include "platform/ui/text.h"

class CoinPopup;
class EnemyHealth;

class CoinReward : public Service<CoinReward> {
 public:
  /// Coins for a kill.
  float killCoins = 10;
  /// Added to killCoins when the kill was a headshot.
  float headshotCoins = 10;
  /// Coins for winning the level.
  float winCoins = 30;
  /// The rising "+N" shown over a paid enemy (a template).
  Ref<CoinPopup> popupTemplate;
  /// Height above the enemy's feet where the "+N" starts.
  float popupHeight = 2.4f;
  /// Texts that show what the level earned (the result panels').
  std::vector<Ref<Text>> earnedTexts;

  /// Raised after each payment, for the trace and any listener.
  Event coinsForKill{"coinsForKill"};
  Event coinsForHeadshot{"coinsForHeadshot"};
  Event coinsForWin{"coinsForWin"};

  void Reflect(Fields& f) override;
  /// Watches the current level's enemies and the win.
  void OnStart() override;

  /// Coins this play of the level has earned so far.
  float Earned() const { return earned_; }

  /// What a kill pays: killCoins, plus headshotCoins for a headshot.
  float KillReward(bool headshot) const;
  /// Pays for the death of `enemy` (once per enemy).
  void PayKill(EnemyHealth& enemy);
  /// Pays the win bonus (once per play).
  void PayWin();

 private:
  void Pay(float amount);
  void ShowEarned();
  std::vector<Ref<EnemyHealth>> paid_;
  float earned_ = 0;
  bool winPaid_ = false;
};
