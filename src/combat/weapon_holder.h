#pragma once
/// Switches between the weapons mounted under one node: the chosen kind is
/// shown, every other collected weapon hidden.
#include <vector>

#include "combat/weapon_type.h"
#include "core/ref.h"

class WeaponHolder : public Script {
 public:
  /// The selected weapon (authored start value; replaced by SelectWeapon).
  Ref<WeaponType> currentWeapon;

  void Reflect(Fields& f) override { f("currentWeapon", currentWeapon); }
  /// Collects the weapons of its subtree (its own node included) whose nodes
  /// are active now; weapons hidden at this moment are never touched.
  void OnStart() override;

  /// Shows the collected weapons of `type`, hides the others; the first of
  /// that kind becomes current, or none.
  void SelectWeapon(WeaponTypeEnum type);

  const std::vector<Ref<WeaponType>>& Weapons() const { return weapons; }

 private:
  std::vector<Ref<WeaponType>> weapons;
};
