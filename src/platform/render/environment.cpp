/*
 * Keeps an Environment in the render system's list while enabled.
 */
#include "platform/render/environment.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/enlist.h"

STILLSHOT_COMPONENT(Environment);

void Environment::OnEnable() { Enlist(&RenderSystem::environments, this); }

// Skips removal when no engine or render system exists.
void Environment::OnDisable() { Delist(&RenderSystem::environments, this); }
