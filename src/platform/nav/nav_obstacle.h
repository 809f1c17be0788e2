#pragma once
/// A body that navigation agents keep clear of without being one of them: the
/// player's walking capsule. Agents never come closer to its upright axis
/// than their own radius plus its radius, on the ground plane, while their
/// heights overlap; one that would is set back along the mesh and loses the
/// part of its velocity that heads into the body. The shape is the
/// CharacterController's on the same node when there is one (it follows any
/// change), otherwise the authored `radius` and `height` from the node up.
#include "core/math.h"
#include "platform/engine/component.h"

class NavObstacle : public Component {
 public:
  float radius = 0.35f;
  float height = 1.8f;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// Where the body stands now: the foot of its axis, its radius and height.
  struct Shape {
    Vec3 foot{0};
    float radius = 0;
    float height = 0;
  };
  Shape Current() const;
};
