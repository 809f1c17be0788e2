/*
 * Works out a light's direction and keeps it listed with the render system while enabled.
 */
#include "platform/render/light.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/enlist.h"

STILLSHOT_COMPONENT(Light);

Vec3 Light::Direction() const {
  Vec3 d = node() ? node()->Forward() : math::Forward();
  Vec3 n = math::SafeNormalize(d);
  // A zero result has no direction, so straight down replaces it.
  return n == Vec3(0) ? Vec3(0, -1, 0) : n;
}

void Light::OnEnable() { Enlist(&RenderSystem::lights, this); }

void Light::OnDisable() { Delist(&RenderSystem::lights, this); }
