#include "platform/store/settings_saver.h"

#include "platform/store/settings_store.h"

void SettingsSaver::Frame(float, float) {
  // Find, not Get: a frame must not open a store nobody has asked for.
  if (SettingsStore* store = SettingsStore::Find(); store && store->Unsaved() > 0) store->Save();
}
