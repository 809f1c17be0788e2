/*
 * Writes the upgrade's header, level and price into their labels and turns a tap into a purchase
 * request. Each setter skips a label that is not set.
 */
#include "ui/gas_button.h"

#include "flow/upgrade_manager.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "ui/format_money.h"

STILLSHOT_COMPONENT(GasButton);

void GasButton::Reflect(Fields& f) {
  BaseButton::Reflect(f);
  f("levelText", levelText);
  f("costText", costText);
  f("headerText", headerText);
}

void GasButton::Click() {
  Animate();
  UpgradeManager::Instance()->UpgradeGas();
}

void GasButton::SetCost(float cost) {
  if (Text* t = costText.get()) t->SetText(Extensions::FormatMoney(cost, "", Extensions::MoneyPattern(cost)));
}

void GasButton::SetMax() {
  // Hides the label's whole node. SetLevel only writes text, so calling it afterwards does not
  // bring the level back.
  if (Text* t = levelText.get()) t->node()->SetActive(false);
  if (Text* t = costText.get()) t->SetText("MAX");
}

void GasButton::SetLevel(int level) {
  if (Text* t = levelText.get()) t->SetText("LEVEL " + std::to_string(level));
}

void GasButton::SetHeader(const std::string& name) {
  if (Text* t = headerText.get()) t->SetText(name);
}
