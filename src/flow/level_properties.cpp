/*
 * Exposes a level root's settings, ensures it has a NavSurface and passes its slow-motion flag to
 * TimeManager.
 */
#include "flow/level_properties.h"

#include "combat/enemy.h"
#include "control/time_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/nav/nav_surface.h"

STILLSHOT_COMPONENT(LevelProperties);

void LevelProperties::Reflect(Fields& f) {
  f("isSlowable", isSlowable);
  f("enemies", enemies);
  f("lookSpline", lookSpline);
  f("isTutorial", isTutorial);
}

void LevelProperties::OnCreate() {
  // An authored surface is kept, so its own settings stay in force.
  if (!GetComponent<NavSurface>()) node()->AddComponent<NavSurface>();
}

void LevelProperties::OnStart() { TimeManager::Instance()->timeSlowable = isSlowable; }
