#pragma once
/// The HUD's money: the total in short form ("1.5K"), with a coin icon that
/// pulses whenever the total changes.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"
#include "platform/ui/text.h"

class MoneyBar : public Script {
 public:
  Ref<Text> moneyText;
  SceneNode moneyIcon;

  void Reflect(Fields& f) override;
  void OnStart() override;

  /// Redraws the total and restarts the icon's pulse from scale 1.
  void UpdateMoney();

 private:
  void WriteTotal();
};
