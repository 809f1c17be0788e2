#include "flow/focus_upgrade.h"

#include "control/time_manager.h"
#include "flow/level_manager.h"
#include "flow/money_manager.h"
#include "platform/engine/registry.h"
#include "ui/gas_button.h"

STILLSHOT_COMPONENT(FocusUpgrade);

void FocusUpgrade::Reflect(Fields& f) {
  Upgrade::Reflect(f);
  f("button", button);
  f("header", header);
}

void FocusUpgrade::OnCreate() {
  Upgrade::OnCreate();
  int bought = std::min(Level(), maxLevel);
  for (int i = 0; i < bought; ++i) Increase();
}

void FocusUpgrade::OnStart() {
  Upgrade::OnStart();
  // Reset by a completed level: the next scene shows the price again (the
  // reload follows at once, but a level changed in place would not).
  LevelManager::Instance()->levelCompleted += [self = Ref<FocusUpgrade>(this)] {
    if (self) self->Apply();
  };
  MoneyManager::Instance()->onMoneyChanged += [self = Ref<FocusUpgrade>(this)] {
    if (self) self->RefreshButton();
  };
  Apply();
}

bool FocusUpgrade::Check() { return CheckLevel() && CheckCost(); }

void FocusUpgrade::DoUpgrade() {
  if (!Check()) return;
  SetLevel(Level() + 1);
  DropCost();  // raises onMoneyChanged, which refreshes the button
  Increase();
  Apply();
}

void FocusUpgrade::Apply() {
  if (TimeManager* time = TimeManager::Instance()) time->slowEaseBonus = CurrentValue();
  RefreshButton();
}

void FocusUpgrade::RefreshButton() {
  GasButton* b = button.get();
  if (!b) return;
  b->SetHeader(header);
  if (!CheckLevel()) {
    b->SetMax();
    b->SetActive(false);
    return;
  }
  int next = Level();
  b->SetLevel(next + 1);
  b->SetCost(costsList[static_cast<std::size_t>(next)]);
  b->SetActive(CheckCost());
}
