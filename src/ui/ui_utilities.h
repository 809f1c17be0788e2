#pragma once
/// Whether the pointer (finger or mouse) is over interface elements. Every
/// query runs a full hit test; nothing is cached between calls.
#include <vector>

#include "platform/engine/node.h"

class UIUtilities {
 public:
  /// Every element under the pointer, in the order of the hit test (topmost first).
  static std::vector<SceneNode> GetUIObjectsInPointerPos();
  /// Whether an element under the pointer is `root` or lies below it; with
  /// no root, whether any element is under the pointer.
  static bool IsPointerOverUIObjectWithChilds(SceneNode root);
  /// Whether `root` itself is under the pointer; elements below it do not count.
  static bool IsPointerOverUIObject(SceneNode root);
};
