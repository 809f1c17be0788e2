#pragma once
/// Saves the settings the store is holding in memory because the file did
/// not take them (a lock held by another process, a full disk): one try a
/// frame on the main thread, never waiting, so progress reaches the file as
/// soon as it can and play never stalls on it.
#include "platform/engine/engine.h"

class SettingsSaver : public EngineService<SettingsSaver> {
 public:
  void Frame(float scaledDt, float realDt) override;
};
