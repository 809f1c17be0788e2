#pragma once
/// The hit points of everything that can be hurt. Health changes only through
/// `SetCurrentValue`, and that one assignment announces both what happened
/// (the minimum was reached) and that the value changed; the concrete health
/// scripts react to those two events.
#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class Health : public Script {
 public:
  /// Given to the current value when the concrete script starts.
  float startHealth = 100;
  /// Lower bound; reaching it means death.
  float minHealth = 0;
  float maxHealth = 100;

  /// Raised by every assignment that leaves the value at `minHealth`, also
  /// when it already was there: death reactions guard themselves.
  Event OnHealtMin{"OnHealtMin"};
  /// Raised after every assignment, after `OnHealtMin`.
  Event OnHealthChanged{"OnHealthChanged"};

  void Reflect(Fields& f) override;

  float CurrentValue() const { return currentHealth; }
  /// Clamps to minHealth..maxHealth, stores, raises OnHealtMin when the
  /// stored value is the minimum, then OnHealthChanged.
  void SetCurrentValue(float value);
  /// Where the value stands between the bounds, 0..1 (0 for equal bounds).
  float NormalizeValue() const;

  /// CurrentValue = health.
  virtual void SetHealth(float health) = 0;
  /// CurrentValue = current + value; damage is negative.
  virtual void ChangeHealth(float value) = 0;

 private:
  float currentHealth = 0;
};

/// Declared shape of a bounded value. Nothing implements it: `Health` and
/// the enemy's walking speed share the shape without naming it.
class INormalize {
 public:
  virtual ~INormalize() = default;
  virtual float StartValue() const = 0;
  virtual void SetStartValue(float v) = 0;
  virtual float MinValue() const = 0;
  virtual void SetMinValue(float v) = 0;
  virtual float MaxValue() const = 0;
  virtual void SetMaxValue(float v) = 0;
  virtual float CurrentValue() const = 0;
  virtual void SetCurrentValue(float v) = 0;
  virtual float NormalizeValue() const = 0;
};

/// Declared: a bounded value that is also set and changed as health.
class IHealth : public INormalize {
 public:
  virtual void SetHealth(float value) = 0;
  virtual void ChangeHealat(float value) = 0;
};
