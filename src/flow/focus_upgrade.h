#pragma once
/// The focus upgrade: each level bought makes standing still slow time down
/// faster (the ease into slow motion gains `increseAmount` per level on its
/// rate of 15). It is shown and bought on the menu's upgrade button, and
/// lasts, as every upgrade does, until the level is completed.
///
/// The value starts from `minValue` at every scene load, so the effect is
/// rebuilt from the stored Level at creation: a restart after a loss keeps
/// what was paid.
#include "core/ref.h"
#include "flow/upgrade.h"

class GasButton;

class FocusUpgrade : public Upgrade {
 public:
  /// The menu button that shows and buys it.
  Ref<GasButton> button;
  /// The button's header.
  std::string header = "FOCUS";

  void Reflect(Fields& f) override;
  /// Rebuilds the value from the stored level.
  void OnCreate() override;
  /// Hands the effect to the time control and dresses the button.
  void OnStart() override;

  /// Buys the next level when Check allows: raises Level, pays its price,
  /// adds a step to the value and applies it.
  void DoUpgrade() override;
  /// A level is left to buy and the wallet holds its price.
  bool Check() override;

  /// Shows header, next level, price (or MAX) and whether it can be bought.
  void RefreshButton();

 private:
  void Apply();
};
