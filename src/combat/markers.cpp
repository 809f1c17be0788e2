/*
 * Registers both scripts and implements the removal of inactive nodes in two passes, collecting
 * before destroying.
 */
#include "combat/markers.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(BreakObject);
STILLSHOT_COMPONENT(Deletor);

void Deletor::OnFieldsEdited() {
  std::vector<SceneNode> off;
  node()->ForEachInSubtree([&](Node& n) {
    if (!n.ActiveSelf()) off.emplace_back(&n);
  });
  // A node nested under one already destroyed has gone with it, so its reference can be empty by
  // now.
  for (const SceneNode& n : off)
    if (Node* raw = n.get()) Engine::Current().DestroyImmediate(raw);
}
