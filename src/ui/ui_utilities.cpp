/*
 * Both queries filter a fresh hit test at the current pointer position by comparing raw node
 * pointers, so they keep no state and answer only for the moment of the call.
 */
#include "ui/ui_utilities.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

std::vector<SceneNode> UIUtilities::GetUIObjectsInPointerPos() {
  return UiSystem::Get().HitTest(Input::Get().PointerPosition());
}

bool UIUtilities::IsPointerOverUIObjectWithChilds(SceneNode root) {
  std::vector<SceneNode> hits = GetUIObjectsInPointerPos();
  if (Node* r = root.get()) {
    // Only the active part of the root's hierarchy counts.
    std::erase_if(hits, [r](const SceneNode& hit) {
      Node* n = hit.get();
      if (!n || !r->IsActive()) return true;
      return n != r && !n->IsChildOf(r);
    });
  }
  return !hits.empty();
}

bool UIUtilities::IsPointerOverUIObject(SceneNode root) {
  std::vector<SceneNode> hits = GetUIObjectsInPointerPos();
  Node* r = root.get();
  // A null root answers false here, unlike the query above, which then accepts any hit.
  return r && std::any_of(hits.begin(), hits.end(), [r](const SceneNode& hit) { return hit.get() == r; });
}
