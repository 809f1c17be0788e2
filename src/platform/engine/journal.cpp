/*
 * Keeps one shared frame record, created on first use.
 */
#include "platform/engine/journal.h"

#include <nlohmann/json.hpp>

void FrameJournal::Clear() {
  events.clear();
  analytics.clear();
  log.clear();
}

FrameJournal& FrameJournal::Get() {
  static FrameJournal j;
  return j;
}
