#pragma once
/// Base of a purchasable, levelled upgrade. Level and value are stored under
/// keys made from `upgradeName`; every upgrade resets itself when a level of
/// the game is completed, so a purchase lasts until the player moves on.
///
/// A purchase step tests CheckLevel and CheckCost, raises Level by one and
/// then calls DropCost, which charges the price that was tested.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class Upgrade : public Script {
 public:
  /// Prefix of the two stored keys.
  std::string upgradeName;
  /// Entry i is the price of going from level i to level i + 1.
  std::vector<float> costsList;
  /// Cached copy of the stored level.
  int level = 0;
  int maxLevel = 10;
  /// Where the value starts at every scene load and after every reset.
  float minValue = 0;
  /// Cached copy of the stored value.
  float currentValue = 0;
  /// Last result of Normalize.
  float normalizeValue = 0;
  float maxValue = 100;
  /// Step added by Increase.
  float increseAmount = 3;
  /// Left to concrete upgrades; the base never reads or writes it.
  bool isActive = false;

  void Reflect(Fields& f) override;
  /// Subscribes the reset to the completion of a level.
  void OnStart() override;
  /// Starts the value from minValue and pads missing prices with zeros.
  void OnCreate() override;
  /// The concrete upgrade's purchase step.
  virtual void DoUpgrade() = 0;
  /// The concrete upgrade's availability test.
  virtual bool Check() = 0;

  /// Stored level; the first read stores `level` under upgradeName + "level".
  int Level();
  void SetLevel(int value);
  /// Stored value; the first read stores minValue under upgradeName + "currentValue".
  float CurrentValue();
  /// Clamps to 0 .. maxValue (the lower bound is 0, not minValue) and stores.
  void SetCurrentValue(float value);

  /// Whether a level remains to be bought.
  bool CheckLevel();
  /// Whether the price of the next level is affordable. False at maxLevel,
  /// where there is no next price.
  bool CheckCost();
  /// Pays the price of the level just reached. At level 0 nothing was
  /// reached, so nothing is charged.
  void DropCost();
  /// Adds increseAmount to the value (clamped).
  void Increase();
  /// CurrentValue / maxValue, kept in normalizeValue.
  float Normalize();
  /// Deletes both stored keys; level 0, value minValue.
  void ClearPref();

  std::string LevelKey() const { return upgradeName + "level"; }
  std::string ValueKey() const { return upgradeName + "currentValue"; }
};
