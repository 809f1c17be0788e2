/*
 * Lists an outline with the render system on enable and takes it off on disable.
 */
#include "platform/render/outline.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/enlist.h"

STILLSHOT_COMPONENT(Outline);

void Outline::OnEnable() { Enlist(&RenderSystem::outlines, this); }

void Outline::OnDisable() { Delist(&RenderSystem::outlines, this); }
