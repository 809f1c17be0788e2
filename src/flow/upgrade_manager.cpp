#include "flow/upgrade_manager.h"

#include "platform/engine/registry.h"
#include "platform/ui/actions.h"

STILLSHOT_COMPONENT(UpgradeManager);
STILLSHOT_UI_ACTION(UpgradeManager, UpgradeGas);
