#pragma once
/// The service that upgrade buttons ask for a purchase: it buys the next
/// level of the focus upgrade when that is affordable.
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives

class UpgradeManager : public Service<UpgradeManager> {
 public:
  /// Called by the upgrade button: buys the focus upgrade's next level
  /// (nothing when the scene has none, it is at its top, or too dear).
  void UpgradeGas();
};
