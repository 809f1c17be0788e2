/*
 * Writes the money total at start and again on each change event. Only a change pulses the icon;
 * the first write leaves it still.
 */
#include "ui/money_bar.h"

#include "flow/money_manager.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"
#include "ui/format_money.h"

STILLSHOT_COMPONENT(MoneyBar);

namespace {
constexpr float kPulseScale = 1.2f;
constexpr float kPulseLeg = 0.04f;
}  // namespace

void MoneyBar::Reflect(Fields& f) {
  f("moneyText", moneyText);
  f("moneyIcon", moneyIcon);
}

void MoneyBar::OnStart() {
  WriteTotal();
  // The listener checks its Ref first, so a bar that is gone is skipped.
  MoneyManager::Instance()->onMoneyChanged += [self = Ref<MoneyBar>(this)] {
    if (self) self->UpdateMoney();
  };
}

void MoneyBar::WriteTotal() {
  float total = MoneyManager::Instance()->TotalMoney();
  if (Text* t = moneyText.get()) t->SetText(Extensions::FormatMoney(total, "", Extensions::MoneyPattern(total)));
}

void MoneyBar::UpdateMoney() {
  WriteTotal();
  Node* icon = moneyIcon.get();
  if (!icon) return;
  Tweens& tw = Tweens::Get();
  // A yoyo returns to the scale it started from, so a pulse begun halfway through another would
  // leave the icon enlarged. Killing and resetting first prevents that.
  tw.Kill(icon, false);
  icon->SetLocalScale(Vec3(1));
  tw.ScaleTo(icon, Vec3(kPulseScale), kPulseLeg).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
}
