#pragma once
/// The service that upgrade buttons ask for a purchase. No concrete upgrade
/// exists yet, so it has nothing to buy.
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives

class UpgradeManager : public Service<UpgradeManager> {
 public:
  /// Called by the upgrade button; does nothing until an upgrade is offered.
  void UpgradeGas() {}
};
