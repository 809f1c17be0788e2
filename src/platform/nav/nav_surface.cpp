/*
 * Enters and leaves the navigation service's surface list; either only marks the mesh stale, and
 * the later rebuild merges the layers of all listed surfaces.
 */
#include "platform/nav/nav_surface.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/nav/navigation.h"

STILLSHOT_COMPONENT(NavSurface);

NavSurface::NavSurface() : layers(Navigation::GroundLayer()) {}

void NavSurface::Reflect(Fields& f) { f("layers", layers); }

void NavSurface::OnEnable() { Navigation::Get().AddSurface(this); }

void NavSurface::OnDisable() {
  if (!Engine::HasCurrent()) return;
  if (Navigation* nav = Navigation::Find()) nav->RemoveSurface(this);
}
