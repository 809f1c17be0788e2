#pragma once
/// What the aim guide asks of the enemy registry: the enemy it should turn
/// to. The registry of the running level implements it; the guide finds the
/// first implementation in the scene.
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/node.h"

class EnemyViewQuery {
 public:
  virtual ~EnemyViewQuery() = default;
  /// The nearest visible live enemy in the view cone of `pos` (half-angle
  /// `angle` degrees about its forward) closer than `distance`; nullptr when
  /// there is none. The result is the enemy's script on its root node.
  virtual Component* GetClosestAngleView(SceneNode pos, float angle, float distance) = 0;
};
