/*
 * Finds the scene's FocusUpgrade afresh on each button call and leaves the purchase to its
 * DoUpgrade.
 */
#include "flow/upgrade_manager.h"

#include "flow/focus_upgrade.h"
#include "platform/engine/registry.h"
#include "platform/ui/actions.h"

STILLSHOT_COMPONENT(UpgradeManager);
STILLSHOT_UI_ACTION(UpgradeManager, UpgradeGas);

void UpgradeManager::UpgradeGas() {
  if (FocusUpgrade* focus = Engine::Current().FindFirst<FocusUpgrade>()) focus->DoUpgrade();
}
