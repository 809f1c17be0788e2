/*
 * OnStart fills the list that SelectWeapon walks, so a selection made earlier finds nothing and
 * leaves no current weapon.
 */
#include "combat/weapon_holder.h"

#include "platform/engine/node.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(WeaponHolder);

void WeaponHolder::OnStart() {
  weapons.clear();
  for (WeaponType* w : node()->GetComponentsInChildren<WeaponType>(false)) weapons.emplace_back(w);
}

void WeaponHolder::SelectWeapon(WeaponTypeEnum type) {
  WeaponType* chosen = nullptr;
  for (const Ref<WeaponType>& ref : weapons) {
    WeaponType* w = ref.get();
    // A weapon destroyed since it was collected leaves an empty reference.
    if (!w) continue;
    bool match = w->Type == type;
    w->node()->SetActive(match);
    if (match && !chosen) chosen = w;
  }
  currentWeapon = Ref<WeaponType>(chosen);
}
