/*
 * Reads and writes the money total through the settings store, keeping totalMoney as a copy.
 */
#include "flow/money_manager.h"

#include "platform/engine/registry.h"
#include "platform/store/settings_store.h"

STILLSHOT_COMPONENT(MoneyManager);

namespace {
constexpr const char* kMoneyKey = "totalMoney";
}

void MoneyManager::Reflect(Fields& f) { f("totalMoney", totalMoney); }

float MoneyManager::TotalMoney() {
  SettingsStore& store = SettingsStore::Get();
  if (!store.HasKey(kMoneyKey)) store.SetFloat(kMoneyKey, totalMoney);
  totalMoney = store.GetFloat(kMoneyKey, totalMoney);
  return totalMoney;
}

void MoneyManager::SetTotalMoney(float value) {
  totalMoney = value;
  SettingsStore::Get().SetFloat(kMoneyKey, value);
  // Raised after the store is written, so a listener calling TotalMoney already gets the new
  // total.
  onMoneyChanged.Raise();
}
