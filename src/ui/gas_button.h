#pragma once
/// The upgrade button: shows the upgrade's header, level and price, and a
/// tap asks the upgrade service for a purchase.
#include <string>

#include "ui/base_button.h"

class GasButton : public BaseButton {
 public:
  Ref<Text> levelText;
  Ref<Text> costText;
  Ref<Text> headerText;

  void Reflect(Fields& f) override;
  /// Dips, then asks UpgradeManager for the upgrade.
  void Click() override;

  /// The price in the HUD's short form.
  void SetCost(float cost);
  /// No level left: hides the level and shows "MAX" for the price.
  void SetMax();
  /// "LEVEL " and the number.
  void SetLevel(int level);
  void SetHeader(const std::string& name);
};
