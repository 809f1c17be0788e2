/*
 * Keeps an upgrade's level and value in the settings store, with the fields as copies refreshed on
 * each read. Prices are looked up by level: CheckCost before the level is raised, DropCost after
 * it. Completing a game level resets both through ClearPref.
 */
#include "flow/upgrade.h"

#include <algorithm>

#include "flow/level_manager.h"
#include "flow/money_manager.h"
#include "platform/engine/registry.h"
#include "platform/store/settings_store.h"

STILLSHOT_ABSTRACT(Upgrade);

void Upgrade::Reflect(Fields& f) {
  f("upgradeName", upgradeName);
  f("costsList", costsList);
  f("level", level);
  f("maxLevel", maxLevel);
  f("minValue", minValue);
  f("currentValue", currentValue);
  f("normalizeValue", normalizeValue);
  f("maxValue", maxValue);
  f("increseAmount", increseAmount);
  f("isActive", isActive);
}

void Upgrade::OnStart() {
  // The event belongs to LevelManager, so the handler holds a Ref and tests it instead of keeping
  // a bare pointer to an upgrade that may be gone.
  LevelManager::Instance()->levelCompleted += [self = Ref<Upgrade>(this)] {
    if (self) self->ClearPref();
  };
}

void Upgrade::OnCreate() {
  // Overwrites the stored value at each creation, whereas the stored level is left alone.
  SetCurrentValue(minValue);
  if (maxLevel > 0 && costsList.size() < static_cast<std::size_t>(maxLevel))
    costsList.resize(static_cast<std::size_t>(maxLevel), 0.f);
}

int Upgrade::Level() {
  SettingsStore& store = SettingsStore::Get();
  std::string key = LevelKey();
  if (!store.HasKey(key)) store.SetInt(key, level);
  level = store.GetInt(key, level);
  return level;
}

void Upgrade::SetLevel(int value) {
  level = value;
  SettingsStore::Get().SetInt(LevelKey(), value);
}

float Upgrade::CurrentValue() {
  SettingsStore& store = SettingsStore::Get();
  std::string key = ValueKey();
  if (!store.HasKey(key)) store.SetFloat(key, minValue);
  currentValue = store.GetFloat(key, currentValue);
  return currentValue;
}

void Upgrade::SetCurrentValue(float value) {
  // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
  // its bounds are reversed.
  currentValue = std::clamp(value, 0.f, std::max(0.f, maxValue));
  SettingsStore::Get().SetFloat(ValueKey(), currentValue);
}

bool Upgrade::CheckLevel() { return Level() < maxLevel; }

bool Upgrade::CheckCost() {
  int index = Level();
  if (index < 0 || index >= static_cast<int>(costsList.size())) return false;
  return costsList[static_cast<std::size_t>(index)] <= MoneyManager::Instance()->TotalMoney();
}

void Upgrade::DropCost() {
  // The level was already raised: going from 2 to 3, CheckCost tested entry 2 and this charges
  // entry 3 - 1 = 2.
  int index = Level() - 1;
  if (index < 0 || index >= static_cast<int>(costsList.size())) return;
  MoneyManager* wallet = MoneyManager::Instance();
  wallet->SetTotalMoney(wallet->TotalMoney() - costsList[static_cast<std::size_t>(index)]);
}

void Upgrade::Increase() { SetCurrentValue(CurrentValue() + increseAmount); }

float Upgrade::Normalize() {
  normalizeValue = CurrentValue() / maxValue;
  return normalizeValue;
}

void Upgrade::ClearPref() {
  SettingsStore& store = SettingsStore::Get();
  store.DeleteKey(LevelKey());
  store.DeleteKey(ValueKey());
  SetLevel(0);
  SetCurrentValue(minValue);
}
