#pragma once
/// How render components join and leave the render service's lists: in
/// OnEnable and OnDisable. Leaving never creates the service (it may be gone
/// while the engine tears down).
#include "platform/engine/engine.h"
#include "platform/render/render_system.h"

template <class T>
void Enlist(ComponentList<T> RenderSystem::*list, T* c) {
  (RenderSystem::Get().*list).Add(c);
}

template <class T>
void Delist(ComponentList<T> RenderSystem::*list, T* c) {
  if (!Engine::HasCurrent()) return;
  if (auto* rs = RenderSystem::Find()) (rs->*list).Remove(c);
}
