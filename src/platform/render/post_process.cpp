/*
 * Lists enabled volumes with the render system and hands out the first as the current one.
 */
#include "platform/render/post_process.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/enlist.h"

STILLSHOT_COMPONENT(PostProcessVolume);

PostProcessVolume* PostProcessVolume::Current() {
  // Find is reached only while an engine is current.
  if (!Engine::HasCurrent()) return nullptr;
  auto* rs = RenderSystem::Find();
  return rs ? rs->volumes.First() : nullptr;
}

void PostProcessVolume::OnEnable() { Enlist(&RenderSystem::volumes, this); }

void PostProcessVolume::OnDisable() { Delist(&RenderSystem::volumes, this); }
