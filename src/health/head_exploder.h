#pragma once
/// The enemy's pre-split head. On a headshot kill its fragments tear loose,
/// fly apart as free bodies and disappear a few seconds later.
#include <vector>

#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class HeadExploder : public Script {
 public:
  /// Seconds of game time a fragment lives after the burst.
  static constexpr float kFragmentLife = 7.f;

  /// Only fragments active at this moment burst (the node shows itself after
  /// gathering them, so fragments of a hidden split head stay put).
  void ExplodeHead();

  /// The fragments of the last burst.
  const std::vector<SceneNode>& HeadParts() const { return headParts; }

 private:
  std::vector<SceneNode> headParts;
};
