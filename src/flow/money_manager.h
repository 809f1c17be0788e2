#pragma once
/// The player's money: one total kept in the settings store and announced
/// whenever it is written. The wallet neither checks nor clamps; buyers test
/// affordability before they pay.
#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives
#include "platform/engine/fields.h"

class MoneyManager : public Service<MoneyManager> {
 public:
  /// Cached copy of the stored total ("totalMoney").
  float totalMoney = 0;
  /// Raised after every write of the total, even when the value is the same.
  Event onMoneyChanged{"onMoneyChanged"};

  void Reflect(Fields& f) override;

  /// The stored total; the first read stores `totalMoney` under "totalMoney".
  float TotalMoney();
  /// Stores any value, a negative one too, then raises onMoneyChanged.
  void SetTotalMoney(float value);
};
